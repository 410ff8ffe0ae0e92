#include "imaging.h"

#include <vips/vips8>

namespace vorla {

bool initImaging(const char* programPath) {
    if (VIPS_INIT(programPath)) {
        return false;
    }
    vips_cache_set_max(0);
    return true;
}

void shutdownImaging() {
    vips_shutdown();
}

ImagingThreadGuard::~ImagingThreadGuard() {
    vips_thread_shutdown();
}

} // namespace vorla
