#include "imaging.h"

#include <vips/vips8>

#include <malloc.h>

namespace vorla {

bool initImaging(const char* programPath) {
    // Each thread that allocates may get an allocator arena of its own, kept for the process's life; two
    // bound the memory that the conversion workers and the library's own threads leave behind.
    mallopt(M_ARENA_MAX, 2);
    if (VIPS_INIT(programPath)) {
        return false;
    }
    vips_cache_set_max(0);
    // More pipeline threads than one a worker only wait for each other (measured: 1.4 times the processor time).
    vips_concurrency_set(1);
    return true;
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

void shutdownImaging() {
    vips_shutdown();
}

ImagingThreadGuard::~ImagingThreadGuard() {
    vips_thread_shutdown();
}

} // namespace vorla
