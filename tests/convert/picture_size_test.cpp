#include "picture_size.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

using namespace vorla;
using namespace vorla::test;
using vips::VImage;

namespace {

std::string encoded(const VImage& image, const char* suffix) {
    void* buffer = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(suffix, &buffer, &size);
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

} // namespace

// The size comes from the header whether the media type is told, missing, or wrong; bytes no loader knows, or
// nothing, give no size.
TEST(ReadPixelSize, ReadsTheHeaderWhateverTheToldType) {
    const VImage picture = gradient(37, 21);
    const std::string jpeg = encoded(picture, ".jpg");
    const std::string progressive = encoded(picture, ".jpg[interlace]");
    const std::string png = encoded(picture, ".png");
    const std::string gif = encoded(picture, ".gif");
    const std::string webp = encoded(picture, ".webp");
    struct Case {
        const char* what;
        const std::string& bytes;
        const char* type;
    };
    const Case cases[] = {
        {"JPEG told", jpeg, "image/jpeg"},       {"progressive JPEG told", progressive, "image/jpeg"},
        {"PNG told", png, "image/png"},          {"GIF told", gif, "image/gif"},
        {"WebP told", webp, "image/webp"},       {"JPEG untold", jpeg, ""},
        {"PNG told as JPEG", png, "image/jpeg"}, {"GIF told as text", gif, "text/plain"},
    };
    for (const Case& c : cases) {
        const std::optional<PixelSize> size = ReadPixelSize(c.bytes, c.type);
        ASSERT_TRUE(size.has_value()) << c.what;
        EXPECT_EQ(size->width, 37) << c.what;
        EXPECT_EQ(size->height, 21) << c.what;
    }
    EXPECT_FALSE(ReadPixelSize("<html>no picture</html>", "image/jpeg").has_value());
    EXPECT_FALSE(ReadPixelSize("", "image/png").has_value());
    EXPECT_FALSE(ReadPixelSize(jpeg.substr(0, 2), "image/jpeg").has_value());
    EXPECT_FALSE(ReadPixelSize(jpeg.substr(0, 20), "image/jpeg").has_value()); // a JPEG's start, no header
}
