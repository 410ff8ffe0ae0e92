#include "jpeg_encoding.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

using namespace vorla;
using namespace vorla::test;
using vips::VImage;

namespace {

// The picture's pixels as they lie in memory, rows one after the other.
std::vector<unsigned char> pixelsOf(const VImage& image) {
    std::size_t size = 0;
    void* memory = image.write_to_memory(&size);
    std::vector<unsigned char> pixels(static_cast<unsigned char*>(memory), static_cast<unsigned char*>(memory) + size);
    g_free(memory);
    return pixels;
}

// The imaging library's own JPEG of the picture without metadata.
std::string libraryJpeg(const VImage& image, int quality) {
    void* buffer = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(".jpg", &buffer, &size, VImage::option()->set("Q", quality)->set("strip", true));
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

// A picture with detail in every band, so that the chroma's resolution and the quality show in the bytes.
VImage detailed(int width, int height, int bands) {
    VImage picture = gradient(width, height) ^ (VImage::xyz(width, height)[0] * 7).cast(VIPS_FORMAT_UCHAR);
    return (bands == 1 ? picture[1] : picture).cast(VIPS_FORMAT_UCHAR);
}

} // namespace

// Strips are encoded here instead of by the imaging library, so the bytes must be the library's to the last one:
// grey and RGB, odd sizes, and qualities on both sides of the one where the library stops halving the colour.
TEST(EncodeJpeg, WritesTheLibrarysBytesWithoutMetadata) {
    for (int bands : {1, 3}) {
        for (int quality : {1, 50, 89, 90, 100}) {
            for (auto [width, height] : {std::pair{37, 23}, std::pair{480, 130}}) {
                SCOPED_TRACE(std::to_string(bands) + " bands, Q " + std::to_string(quality) + ", " +
                             std::to_string(width) + "x" + std::to_string(height));
                const VImage picture = detailed(width, height, bands);
                const std::vector<unsigned char> pixels = pixelsOf(picture);
                const JpegPixels rows{pixels.data(), width, height, static_cast<std::size_t>(width * bands), bands};
                const auto bytes =
                    EncodeJpeg(rows, {.quality = quality, .fullChroma = quality >= 90, .jfifHeader = false});
                ASSERT_TRUE(bytes);
                EXPECT_TRUE(*bytes == libraryJpeg(picture, quality));
            }
        }
    }
}

// Rows further apart than their pixels (a strip of a wider buffer) are read row by row.
TEST(EncodeJpeg, ReadsRowsAStrideApart) {
    const VImage picture = detailed(40, 30, 3);
    const std::vector<unsigned char> pixels = pixelsOf(picture);
    std::vector<unsigned char> wide(pixels.size() * 2, 0xAB);
    for (int y = 0; y < 30; ++y)
        std::copy_n(pixels.begin() + y * 120, 120, wide.begin() + y * 240);
    const auto packed = EncodeJpeg({pixels.data(), 40, 30, 120, 3}, {.quality = 80});
    const auto strided = EncodeJpeg({wide.data(), 40, 30, 240, 3}, {.quality = 80});
    ASSERT_TRUE(packed && strided);
    EXPECT_TRUE(*packed == *strided);
    EXPECT_EQ(packed->substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4)); // the JFIF marker by default
}

TEST(EncodeJpeg, RefusesWhatItCannotEncode) {
    const std::vector<unsigned char> pixels(4 * 4 * 4, 128);
    struct Case {
        const char* what;
        JpegPixels pixels;
        int quality;
    };
    for (const Case& c : std::vector<Case>{{"no pixels", {nullptr, 4, 4, 12, 3}, 75},
                                           {"no width", {pixels.data(), 0, 4, 12, 3}, 75},
                                           {"no rows", {pixels.data(), 4, 0, 12, 3}, 75},
                                           {"two bands", {pixels.data(), 4, 4, 8, 2}, 75},
                                           {"four bands", {pixels.data(), 4, 4, 16, 4}, 75},
                                           {"quality 0", {pixels.data(), 4, 4, 12, 3}, 0},
                                           {"quality 101", {pixels.data(), 4, 4, 12, 3}, 101}}) {
        EXPECT_FALSE(EncodeJpeg(c.pixels, {.quality = c.quality})) << c.what;
    }
}
