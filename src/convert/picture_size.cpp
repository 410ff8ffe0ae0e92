#include "picture_size.h"

#include <vips/vips8>

namespace vorla {

std::optional<PixelSize> ReadPixelSize(std::string_view bytes) {
    if (bytes.empty() || vips_foreign_find_load_buffer(bytes.data(), bytes.size()) == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    try {
        // A loader reads the header when the image is made; the pixels only when they are asked for.
        vips::VImage image = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                                           vips::VImage::option()->set("access", "sequential"));
        return PixelSize{image.width(), image.height()};
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace vorla
