#pragma once

namespace vorla {

// The platform this build runs on, as the start page states it.
inline constexpr const char* kPlatformText = sizeof(void*) == 8 ? "Linux (X11) 64 位" : "Linux (X11) 32 位";

} // namespace vorla
