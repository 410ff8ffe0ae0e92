#include "imaging.h"

#include <vips/vips8>

#include <malloc.h>

#include <mutex>
#include <string>

namespace vorla {

namespace {

std::mutex g_starting;
bool g_started = false;    // guarded by g_starting
std::string g_programPath; // kept by initImagingOnFirstUse

bool start(const char* programPath, bool boundArenas) {
    // Each thread that allocates may get an allocator arena of its own, kept for the process's life; two
    // bound the memory that the conversion workers and the library's own threads leave behind. A program that
    // starts the library late has set its allocator up itself.
    if (boundArenas)
        mallopt(M_ARENA_MAX, 2);
    if (VIPS_INIT(programPath)) {
        return false;
    }
    vips_cache_set_max(0);
    // More pipeline threads than one a worker only wait for each other (measured: 1.4 times the processor time).
    vips_concurrency_set(1);
    return true;
}

} // namespace

bool initImaging(const char* programPath) {
    std::lock_guard lock(g_starting);
    g_started = g_started || start(programPath, true);
    return g_started;
}

void initImagingOnFirstUse(const char* programPath) {
    std::lock_guard lock(g_starting);
    g_programPath = programPath;
}

bool ensureImaging() {
    std::lock_guard lock(g_starting);
    g_started = g_started || (!g_programPath.empty() && start(g_programPath.c_str(), false));
    return g_started;
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

void shutdownImaging() {
    std::lock_guard lock(g_starting);
    if (g_started)
        vips_shutdown();
    g_started = false;
}

ImagingThreadGuard::~ImagingThreadGuard() {
    vips_thread_shutdown();
}

} // namespace vorla
