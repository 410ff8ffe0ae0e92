#include "build_version.h"

namespace vorla {

std::string BuildVersionText() {
#if defined(VORLA_VERSION_MAJOR) && defined(VORLA_VERSION_MINOR) && defined(VORLA_VERSION_PATCH)
    return " v" + VersionNumber();
#else
    return "0.0.0.0";
#endif
}

std::string VersionNumber() {
#if defined(VORLA_VERSION_MAJOR) && defined(VORLA_VERSION_MINOR) && defined(VORLA_VERSION_PATCH)
    return std::to_string(VORLA_VERSION_MAJOR) + "." + std::to_string(VORLA_VERSION_MINOR) + "." +
           std::to_string(VORLA_VERSION_PATCH);
#else
    return "0.0.0";
#endif
}

} // namespace vorla
