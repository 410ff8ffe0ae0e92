#include "height_reducer.h"

#include <vips/vips8>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorla;
using vips::VImage;

namespace {

// Noise of the given spread around mid grey, 8-bit, three bands: a wide spread clips most samples to black or
// white, the inputs that drive a filter's sums furthest.
VImage noise(int width, int height, double sigma) {
    VImage bands[3];
    for (int band = 0; band < 3; ++band) {
        bands[band] = VImage::gaussnoise(
            width, height, VImage::option()->set("mean", 128.0)->set("sigma", sigma)->set("seed", band + 7));
    }
    return VImage::bandjoin(std::vector<VImage>{bands[0], bands[1], bands[2]}).cast(VIPS_FORMAT_UCHAR).copy_memory();
}

// Every output row of the reducer, made from the source rows it names.
VImage reduceAll(const VImage& source, int height) {
    const HeightReducer reducer(source.height(), height);
    const std::size_t rowBytes = static_cast<std::size_t>(source.width()) * source.bands();
    const auto* pixels = static_cast<const std::uint8_t*>(source.get_image()->data);
    VImage reduced = VImage::black(source.width(), reducer.height(), VImage::option()->set("bands", source.bands()))
                         .cast(VIPS_FORMAT_UCHAR)
                         .copy_memory();
    auto* out = static_cast<std::uint8_t*>(reduced.get_image()->data);
    for (int y = 0; y < reducer.height(); ++y) {
        std::vector<const std::uint8_t*> rows;
        for (int tap = 0; tap < reducer.taps(); ++tap) {
            rows.push_back(pixels + reducer.sourceRow(y, tap) * rowBytes);
        }
        reducer.reduce(y, rows.data(), out + y * rowBytes, rowBytes);
    }
    return reduced;
}

} // namespace

// Byte for byte the library's own vertical reduce as the conversion's resize runs it, at shrinks from just above 1
// to nearly 4 (5 to 15 taps), at phone sizes, tall and a few rows high, on noise and on clipped noise; a row width
// that is no multiple of any vector width runs the end of each row through the plain loop.
TEST(HeightReducer, MakesTheLibrarysVerticalReduceExactly) {
    struct Case {
        int sourceHeight, height;
        double sigma;
    };
    const Case cases[] = {
        {7400, 4496, 60}, {800, 480, 60}, {800, 480, 400}, {1000, 999, 60}, {64, 32, 400},
        {37, 20, 60},     {11, 3, 400},   {3, 1, 60},      {2, 1, 60},      {11800, 7170, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceHeight) + " to " + std::to_string(c.height) + " rows");
        const VImage source = noise(37, c.sourceHeight, c.sigma);
        const VImage expected = source.resize(1.0, VImage::option()
                                                       ->set("vscale", static_cast<double>(c.height) / c.sourceHeight)
                                                       ->set("kernel", VIPS_KERNEL_CUBIC));
        const VImage reduced = reduceAll(source, c.height);
        ASSERT_EQ(reduced.height(), expected.height());
        EXPECT_EQ((reduced - expected).abs().max(), 0.0);
    }
}
