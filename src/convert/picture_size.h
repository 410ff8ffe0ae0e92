#pragma once

#include <optional>
#include <string_view>

namespace vorla {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The pixel size of an encoded picture, read from its header alone (nothing is decoded). Nothing when the imaging
// library knows no loader for the bytes. mediaType, when known ("image/png"), picks the loader at once; bytes of
// another type than it says are still read. The imaging library must have been started (initImaging).
std::optional<PixelSize> ReadPixelSize(std::string_view bytes, std::string_view mediaType = {});

} // namespace vorla
