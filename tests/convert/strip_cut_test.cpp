#include "phone_picture.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace vorla;
using namespace vorla::test;
using vips::VImage;

namespace {

// A long picture of text on a light background: lines of dark "glyphs" (runs of noise) `lineRows` tall, `gapRows`
// of background between them, the first line starting at row `firstLine`.
VImage textPicture(int width, int height, int firstLine, int lineRows, int gapRows) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3, 245);
    std::mt19937 random(7);
    for (int top = firstLine; top < height; top += lineRows + gapRows) {
        for (int y = top; y < std::min(height, top + lineRows); ++y) {
            for (int x = 20; x < width - 20; ++x) {
                if ((x / 9) % 4 != 3) { // glyphs with spaces between words
                    unsigned char* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
                    pixel[0] = pixel[1] = pixel[2] = static_cast<unsigned char>(random() % 90);
                }
            }
        }
    }
    // copy_memory: the picture owns its pixels once the vector is gone.
    return VImage::new_from_memory(pixels.data(), pixels.size(), width, height, 3, VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

// Row y of a decoded output is blank as the conversion sees it: every sample close to the row's first pixel.
bool blankRow(const VImage& picture, int y) {
    const VImage row = picture.crop(0, y, picture.width(), 1);
    const VImage first = row.crop(0, 0, 1, 1);
    return (row - first.embed(0, 0, row.width(), 1, VImage::option()->set("extend", VIPS_EXTEND_COPY))).abs().max() <=
           kBlankRowTolerance;
}

struct Strips {
    std::vector<int> ends; // one past each strip's last row, in the whole scaled picture
    VImage joined;
};

Strips stripsIn(const TempFolder& out, const std::string& base) {
    Strips strips;
    for (int strip = 1;; ++strip) {
        const std::string path = out.file("Phone_" + base + "-" + std::to_string(strip) + ".png");
        if (!std::filesystem::exists(path)) {
            return strips;
        }
        const VImage picture = readPicture(path);
        strips.ends.push_back((strips.ends.empty() ? 0 : strips.ends.back()) + picture.height());
        strips.joined = strip == 1 ? picture : strips.joined.join(picture, VIPS_DIRECTION_VERTICAL);
    }
}

PhoneOutput pngTo(const TempFolder& folder, bool cutAtBlank) {
    PhoneOutput output{folder.path().string(), ".png", PhoneFormat::Png, 90};
    output.cutAtBlank = cutAtBlank;
    return output;
}

} // namespace

TEST(PhoneStripEnd, CutsAtTheBlankRowNearestTheMaximumHeightWithinItsLastTenth) {
    struct Case {
        const char* what;
        std::vector<int> blankRows; // every other row is text
        int top;
        int expected;
    };
    // Strips of at most 100 rows out of 350: the search looks at the boundaries 91 to 100 rows below the top.
    const Case cases[] = {
        {"blank at the maximum height", {100}, 0, 100},
        {"blank just above it", {99}, 0, 100},
        {"blank a few rows up", {94}, 0, 95},
        {"the nearest of two", {92, 96}, 0, 97},
        {"blank only outside the last tenth", {89}, 0, 100},
        {"no blank row at all", {}, 0, 100},
        {"from a later top", {241}, 150, 242},
        {"the last strip takes what is left", {}, 300, 350},
    };
    for (const Case& c : cases) {
        const auto isBlank = [&](int y) {
            return std::find(c.blankRows.begin(), c.blankRows.end(), y) != c.blankRows.end();
        };
        EXPECT_EQ(PhoneStripEnd(c.top, 100, 350, isBlank), c.expected) << c.what;
    }
    // Below ten rows the last tenth holds no row: the maximum height.
    EXPECT_EQ(PhoneStripEnd(0, 9, 100, [](int y) { return y == 8; }), 9);
}

// Long pictures of text lines, scaled at several factors and cut at several heights: with the option no strip
// boundary has text on both sides, every strip stays within the maximum height, and the strips joined are the
// picture converted whole. Without it, the same pictures are cut through their lines at the maximum height.
TEST(ConvertPhonePicture, CutAtBlankNeverCrossesALineOfText) {
    struct Case {
        int sourceWidth;
        int firstLine;
        int maxHeight;
    };
    const Case cases[] = {{600, 5, 300}, {900, 17, 500}, {480, 15, 960}, {400, 3, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " wide, cut at " + std::to_string(c.maxHeight));
        TempFolder in, whole, cut, plain;
        writePicture(textPicture(c.sourceWidth, 2500, c.firstLine, 14, 12), in.file("text.png"));
        ConvertPhonePicture(in.file("text.png"), 480, 1000000, pngTo(whole, false));
        ConvertPhonePicture(in.file("text.png"), 480, c.maxHeight, pngTo(cut, true));
        ConvertPhonePicture(in.file("text.png"), 480, c.maxHeight, pngTo(plain, false));
        const VImage reference = readPicture(whole.file("Phone_text.png"));
        const Strips strips = stripsIn(cut, "text");
        ASSERT_GE(strips.ends.size(), 2u);
        ASSERT_EQ(strips.ends.back(), reference.height());
        EXPECT_EQ((strips.joined - reference).abs().max(), 0.0);
        int previous = 0;
        for (const int end : strips.ends) {
            EXPECT_LE(end - previous, c.maxHeight);
            if (end < reference.height()) {
                EXPECT_GT(end - previous, c.maxHeight - c.maxHeight / 10) << "at " << end;
                EXPECT_TRUE(blankRow(reference, end - 1) || blankRow(reference, end)) << "cut through text at " << end;
            }
            previous = end;
        }
        int crossed = 0;
        for (const int end : stripsIn(plain, "text").ends) {
            crossed += end < reference.height() && !blankRow(reference, end - 1) && !blankRow(reference, end);
        }
        EXPECT_GT(crossed, 0) << "the fixture must have lines that the maximum height cuts through";
    }
}

// A picture without blank rows (a photograph's texture all the way) is cut at the maximum height as without the
// option.
TEST(ConvertPhonePicture, CutAtBlankWithoutBlankRowsCutsAtTheMaximumHeight) {
    TempFolder in, cut;
    const VImage noise = VImage::gaussnoise(600, 3000, VImage::option()->set("mean", 128)->set("sigma", 40));
    writePicture(noise.bandjoin({noise, noise}).cast(VIPS_FORMAT_UCHAR), in.file("noise.png"));
    ConvertPhonePicture(in.file("noise.png"), 480, 700, pngTo(cut, true));
    const Strips strips = stripsIn(cut, "noise");
    EXPECT_EQ(strips.ends, (std::vector<int>{700, 1400, 2100, static_cast<int>(PhoneScaledHeight(600, 3000, 480))}));
}
