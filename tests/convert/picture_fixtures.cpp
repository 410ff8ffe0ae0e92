#include "picture_fixtures.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace vorla::test {

using vips::VImage;

VImage gradient(int width, int height) {
    VImage xy = VImage::xyz(width, height);
    VImage red = xy[0] * (255.0 / std::max(1, width - 1));
    VImage green = xy[1] * (255.0 / std::max(1, height - 1));
    VImage blue = VImage::black(width, height) + 60;
    return red.bandjoin(green)
        .bandjoin(blue)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage gradientWithHalfAlpha(int width, int height) {
    VImage alpha = (VImage::xyz(width, height)[0] >= width / 2).ifthenelse(255, 0);
    return gradient(width, height).bandjoin(alpha.cast(VIPS_FORMAT_UCHAR));
}

void writePicture(const VImage& image, const std::string& path) {
    image.write_to_file(path.c_str());
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

VImage readPicture(const std::string& path) {
    return VImage::new_from_file(path.c_str());
}

} // namespace vorla::test
