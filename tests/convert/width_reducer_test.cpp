#include "width_reducer.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace vorla;
using namespace vorla::test;
using vips::VImage;

namespace {

// Fine detail in every band and both directions, where a filter's shape and position show most. The seeds are
// fixed so that every run compares the same pixels.
VImage noiseBand(int width, int height, int seed) {
    return VImage::gaussnoise(width, height,
                              VImage::option()->set("mean", 128.0)->set("sigma", 60.0)->set("seed", seed));
}

VImage noise(int width, int height, int bands) {
    VImage picture = noiseBand(width, height, 1);
    for (int band = 1; band < bands; ++band) {
        picture = picture.bandjoin(noiseBand(width, height, band + 1));
    }
    return picture.cast(VIPS_FORMAT_UCHAR).copy_memory();
}

// 50 dB against the largest level, 255: far below what a shifted or other filter gives on noise (under 30 dB).
constexpr double kMeanSquareAt50dB = 255.0 * 255.0 / 100000.0;

// The imaging library's own horizontal cubic reduce, as its resize runs it.
VImage libraryReduce(const VImage& image, int width) {
    return image.reduceh(static_cast<double>(image.width()) / width,
                         VImage::option()->set("kernel", VIPS_KERNEL_CUBIC));
}

} // namespace

// Every shrink from just above 1 to exactly 2, at phone widths and at the narrowest, grey and colour, tall and
// one row high: the same size as the library's reduce and the same samples but for rounding. The library
// rounds each sample's position to a fraction of a pixel and libswscale less so: on noise, the worst case, a
// sample may differ by up to four levels (a shrink just above 1, on one noise in twenty-five); on photographs
// by one.
TEST(ReduceWidth, MatchesTheLibrarysCubicReduce) {
    struct Case {
        int sourceWidth, width, height, bands;
    };
    const Case cases[] = {
        {790, 480, 300, 3}, {800, 480, 37, 3}, {481, 480, 20, 3}, {960, 480, 50, 3},
        {1000, 750, 40, 1}, {33, 17, 1, 3},    {32, 16, 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " to " + std::to_string(c.width) + ", " + std::to_string(c.bands) +
                     " bands");
        const VImage source = noise(c.sourceWidth, c.height, c.bands);
        ASSERT_TRUE(canReduceWidth(source, c.width));
        const VImage reduced = reduceWidth(source, c.width).copy_memory();
        const VImage expected = libraryReduce(source, c.width);
        ASSERT_EQ(reduced.width(), c.width);
        ASSERT_EQ(reduced.height(), c.height);
        ASSERT_EQ(reduced.bands(), c.bands);
        const VImage difference = reduced.cast(VIPS_FORMAT_FLOAT) - expected.cast(VIPS_FORMAT_FLOAT);
        EXPECT_LE(difference.abs().max(), 4.0);
        EXPECT_LE((difference * difference).avg(), kMeanSquareAt50dB);
    }
}

// Any part of the output asked for alone holds the same pixels as the whole: crops of a stream come out right.
TEST(ReduceWidth, PartsEqualTheWhole) {
    const VImage source = noise(790, 100, 3);
    const VImage whole = reduceWidth(source, 480).copy_memory();
    const VImage part = reduceWidth(source, 480).crop(101, 33, 200, 50).copy_memory();
    EXPECT_EQ((part - whole.crop(101, 33, 200, 50)).abs().max(), 0.0);
}

// libswscale's own bicubic narrowing of one plane of rows, the filter whose samples WidthFilter gives.
std::vector<std::uint8_t> libswscaleNarrow(const std::vector<std::uint8_t>& plane, int sourceWidth, int width,
                                           int rows) {
    const double cubic[2] = {0.0, 0.5};
    SwsContext* filter = sws_getContext(sourceWidth, rows, AV_PIX_FMT_GRAY8, width, rows, AV_PIX_FMT_GRAY8, SWS_BICUBIC,
                                        nullptr, nullptr, cubic);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * rows);
    const std::uint8_t* const in[4] = {plane.data(), nullptr, nullptr, nullptr};
    const int inStrides[4] = {sourceWidth, 0, 0, 0};
    std::uint8_t* const outPlanes[4] = {out.data(), nullptr, nullptr, nullptr};
    const int outStrides[4] = {width, 0, 0, 0};
    sws_scale(filter, in, inStrides, 0, rows, outPlanes, outStrides);
    sws_freeContext(filter);
    return out;
}

// Byte for byte libswscale's samples, band by band, at every shrink it takes (just above 1 to exactly 2, windows of
// up to 8 taps and more), grey and colour, on noise and on noise clipped to black and white, where sums reach furthest
// past the levels; output widths that are no multiple of 8 end each row in the plain loop.
TEST(WidthFilter, GivesLibswscalesSamplesExactly) {
    struct Case {
        int sourceWidth, width, bands;
    };
    const Case cases[] = {{790, 480, 3}, {800, 480, 3},  {481, 480, 1}, {960, 480, 3},
                          {33, 17, 3},   {1000, 750, 1}, {32, 16, 1},   {1999, 1000, 3}};
    constexpr int kRows = 12;
    std::mt19937 random(11);
    for (const Case& c : cases) {
        for (const bool clipped : {false, true}) {
            SCOPED_TRACE(std::to_string(c.sourceWidth) + " to " + std::to_string(c.width) +
                         (clipped ? ", clipped" : ""));
            std::vector<std::vector<std::uint8_t>> rows(kRows);
            for (auto& row : rows) {
                row.resize(static_cast<std::size_t>(c.sourceWidth) * c.bands);
                for (auto& sample : row) {
                    sample = static_cast<std::uint8_t>(clipped ? (random() & 1) * 255 : random() & 255);
                }
            }
            std::vector<std::vector<std::uint8_t>> narrowed(kRows,
                                                            std::vector<std::uint8_t>(std::size_t(c.width) * c.bands));
            WidthFilter filter(c.sourceWidth, c.width, c.bands);
            for (int row = 0; row < kRows; ++row) {
                filter.narrow(rows[row].data(), narrowed[row].data(), 0, c.width);
            }
            for (int band = 0; band < c.bands; ++band) {
                std::vector<std::uint8_t> plane;
                for (const auto& row : rows) {
                    for (int x = 0; x < c.sourceWidth; ++x) {
                        plane.push_back(row[x * c.bands + band]);
                    }
                }
                const std::vector<std::uint8_t> expected = libswscaleNarrow(plane, c.sourceWidth, c.width, kRows);
                int differing = 0;
                for (int row = 0; row < kRows; ++row) {
                    for (int x = 0; x < c.width; ++x) {
                        differing += narrowed[row][x * c.bands + band] != expected[row * c.width + x];
                    }
                }
                EXPECT_EQ(differing, 0) << "band " << band;
            }
        }
    }
}

TEST(ReduceWidth, TakesOnlyEightBitGreyOrColourShrunkAtMostTwice) {
    struct Case {
        const char* what;
        VImage image;
        int width;
        bool expected;
    };
    const VImage colour = noise(800, 4, 3);
    const Case cases[] = {
        {"colour, 1.67", colour, 480, true},
        {"exactly 2", colour, 400, true},
        {"above 2", colour, 399, false},
        {"same width", colour, 800, false},
        {"wider", colour, 900, false},
        {"too narrow", noise(30, 4, 3), 15, false},
        {"with alpha", noise(800, 4, 4), 480, false},
        {"grey with alpha", noise(800, 4, 2), 480, false},
        {"16-bit", colour.cast(VIPS_FORMAT_USHORT), 480, false},
        {"float", colour.cast(VIPS_FORMAT_FLOAT), 480, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canReduceWidth(c.image, c.width), c.expected) << c.what;
    }
}
