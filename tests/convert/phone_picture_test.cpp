#include "phone_picture.h"

#include "peak_memory.h"
#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace vorla;
using namespace vorla::test;
using vips::VImage;

namespace {

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

// Names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

PhoneOutput outputTo(const TempFolder& folder, PhoneFormat format = PhoneFormat::Jpeg,
                     const std::string& extension = ".jpg") {
    return PhoneOutput{folder.path().string(), extension, format, 90};
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A few hundred bytes that declare a huge RGB picture: the header promises far more than the data holds.
void writePngBomb(const std::string& path, std::uint32_t width, std::uint32_t height) {
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9); // one zero byte, deflated
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << pngChunk("IHDR", header)
                                          << pngChunk("IDAT", idat) << pngChunk("IEND", "");
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void putBigEndian16(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = char(value >> (8 * i));
    }
}

// A small real picture of the format `extension` whose header is rewritten to declare width x height: the
// file stays a few hundred bytes while its decoder would need the declared size.
std::string bombBytes(const std::string& extension, std::uint32_t width, std::uint32_t height) {
    TempFolder folder;
    const std::string path = folder.file("small" + extension);
    gradient(16, 16).write_to_file(path.c_str(), VImage::option()->set("strip", true));
    std::string bytes = readBytes(path);
    if (extension == ".jpg") {
        const std::size_t frame = bytes.find("\xFF\xC0");
        putBigEndian16(bytes, frame + 5, height);
        putBigEndian16(bytes, frame + 7, width);
    } else if (extension == ".gif") {
        putLittleEndian(bytes, 6, width, 2); // logical screen
        putLittleEndian(bytes, 8, height, 2);
        const std::size_t image = bytes.find(std::string("\x2C\0\0\0\0\x10\0\x10\0", 9));
        putLittleEndian(bytes, image + 5, width, 2);
        putLittleEndian(bytes, image + 7, height, 2);
    } else if (extension == ".bmp") {
        putLittleEndian(bytes, 18, width, 4);
        putLittleEndian(bytes, 22, height, 4);
    } else if (extension == ".webp") {
        // A lossless bitstream header alone: signature, then 14 bits each of width - 1 and height - 1.
        bytes = std::string("VP8L") + std::string(4, '\0') + '\x2f' + std::string(7, '\0'); // even size
        putLittleEndian(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
        putLittleEndian(bytes, 9, (width - 1) | ((height - 1) << 14), 4);
        bytes = "RIFF" + std::string(4, '\0') + "WEBP" + bytes;
        putLittleEndian(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
    } else if (extension == ".tif") {
        const std::uint32_t directory = std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8;
        const int entries = std::uint8_t(bytes[directory]) | std::uint8_t(bytes[directory + 1]) << 8;
        for (int i = 0; i < entries; ++i) {
            const std::size_t entry = directory + 2 + 12 * i;
            const int tag = std::uint8_t(bytes[entry]) | std::uint8_t(bytes[entry + 1]) << 8;
            const int size = bytes[entry + 2] == 3 ? 2 : 4; // SHORT or LONG
            if (tag == 256 || tag == 257) {
                putLittleEndian(bytes, entry + 8, tag == 256 ? width : height, size);
            }
        }
    }
    return bytes;
}

} // namespace

TEST(PhoneScaledHeight, RoundsRatioAndProductToExtendedPrecisionThenTruncates) {
    struct Case {
        std::int64_t sourceWidth, sourceHeight, width, expected;
    };
    const Case cases[] = {
        {21, 21, 480, 479},     // the rounded ratio times 21 falls just below 480
        {29, 29, 480, 479},     //
        {11, 11, 480, 480},     // double precision would give 479 here
        {19, 323, 480, 8159},   // and 8160 here
        {480, 960, 480, 960},   // exactly W wide keeps its height
        {400, 1000, 800, 2000}, // enlarged
        {790, 3000, 480, 1822}, // reduced
        {5, 7, 0, 0},           {5, 7, -10, -14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhoneScaledHeight(c.sourceWidth, c.sourceHeight, c.width), c.expected)
            << c.sourceWidth << " x " << c.sourceHeight << " at " << c.width;
    }
}

TEST(FileBaseName, CutsFolderAndLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/in/a.b.png", "a.b"}, {"/in/sub/photo.jpg", "photo"}, {"/in/noext", "noext"}, {"/in/.hidden", ""},
        {"/in.d/x", "x"},       {"/in/图片.gif", "图片"},
    };
    for (const auto& [path, base] : cases) {
        EXPECT_EQ(FileBaseName(path), base) << path;
    }
}

TEST(ConvertPhonePicture, GeometryGivesTheFixedOutputsAndSizes) {
    struct Case {
        int sourceWidth, sourceHeight, width, maxHeight;
        std::vector<std::pair<std::string, Size>> outputs;
    };
    const Case cases[] = {
        {480, 960, 480, 960, {{"Phone_s.png", {480, 960}}}},
        {400,
         1000,
         800,
         960,
         {{"Phone_s-1.png", {800, 960}}, {"Phone_s-2.png", {800, 960}}, {"Phone_s-3.png", {800, 80}}}},
        {240, 480, 480, 480, {{"Phone_s-1.png", {480, 480}}, {"Phone_s-2.png", {480, 480}}}},
        {21, 21, 480, 960, {{"Phone_s.png", {480, 479}}}},
        {960, 100, 480, 960, {{"Phone_s.png", {480, 50}}}},
        {300, 1, 480, 960, {}},
        {1, 1, 480, 960, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " x " + std::to_string(c.sourceHeight));
        TempFolder in, out;
        writePicture(gradient(c.sourceWidth, c.sourceHeight), in.file("s.png"));
        ConvertPhonePicture(in.file("s.png"), c.width, c.maxHeight, outputTo(out, PhoneFormat::Png, ".png"));
        std::vector<std::string> expectedNames;
        for (const auto& [name, size] : c.outputs) {
            expectedNames.push_back(name);
            const VImage written = readPicture(out.file(name));
            EXPECT_EQ((Size{written.width(), written.height()}), size) << name;
        }
        EXPECT_EQ(filesIn(out.path()), expectedNames);
    }
}

TEST(ConvertPhonePicture, StripsAreCutFromOneScaledPicture) {
    TempFolder in, out;
    writePicture(gradient(100, 300), in.file("s.png"));
    ConvertPhonePicture(in.file("s.png"), 100, 120, outputTo(out, PhoneFormat::Png, ".png"));
    const VImage whole = gradient(100, 300);
    const int tops[] = {0, 120, 240};
    for (int strip = 1; strip <= 3; ++strip) {
        const VImage written = readPicture(out.file("Phone_s-" + std::to_string(strip) + ".png"));
        // Exactly W wide: the scale is 1, so each strip holds the source rows unchanged.
        const VImage expected = whole.crop(0, tops[strip - 1], 100, written.height());
        EXPECT_EQ((written - expected).abs().max(), 0.0) << strip;
    }
}

// At a scale other than 1 the strips joined again are exactly the picture converted whole: one scaled picture is
// cut, so no seam differs from its neighbourhood.
TEST(ConvertPhonePicture, StripsJoinWithoutSeamsAtAnyScale) {
    TempFolder in, cut, whole;
    writePicture(gradient(300, 2000), in.file("g.png"));
    ConvertPhonePicture(in.file("g.png"), 480, 960, outputTo(cut, PhoneFormat::Png, ".png"));
    ConvertPhonePicture(in.file("g.png"), 480, 100000, outputTo(whole, PhoneFormat::Png, ".png"));
    const VImage reference = readPicture(whole.file("Phone_g.png"));
    ASSERT_EQ(reference.height(), PhoneScaledHeight(300, 2000, 480));
    std::vector<VImage> strips;
    for (int strip = 1; strip <= 4; ++strip) {
        strips.push_back(readPicture(cut.file("Phone_g-" + std::to_string(strip) + ".png")));
    }
    EXPECT_EQ(filesIn(cut.path()).size(), 4u);
    VImage joined = strips[0];
    for (std::size_t strip = 1; strip < strips.size(); ++strip) {
        joined = joined.join(strips[strip], VIPS_DIRECTION_VERTICAL);
    }
    ASSERT_EQ(joined.width(), reference.width());
    ASSERT_EQ(joined.height(), reference.height());
    EXPECT_EQ((joined - reference).abs().max(), 0.0);
}

// The scaled picture that strips are cut from is held in memory one thread keeps from picture to picture: each
// picture's strips, joined, are still exactly that picture converted whole, whatever its size and bands and
// whatever the thread converted before (a larger one, a smaller one, with or without alpha).
TEST(ConvertPhonePicture, StripsOfEachPictureOnOneThreadAreItsOwn) {
    struct Case {
        const char* name;
        VImage picture;
    };
    const Case cases[] = {
        {"large", gradient(300, 2000)},
        {"small", gradient(200, 700)},
        {"alpha", gradientWithHalfAlpha(250, 1500)},
        {"larger", gradient(320, 4000)},
    };
    TempFolder in, cut, whole;
    for (const Case& c : cases) {
        writePicture(c.picture, in.file(std::string(c.name) + ".png"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = in.file(std::string(c.name) + ".png");
        ConvertPhonePicture(source, 480, 960, outputTo(cut, PhoneFormat::Png, ".png"));
        ConvertPhonePicture(source, 480, 100000, outputTo(whole, PhoneFormat::Png, ".png"));
        const VImage reference = readPicture(whole.file("Phone_" + std::string(c.name) + ".png"));
        VImage joined = readPicture(cut.file("Phone_" + std::string(c.name) + "-1.png"));
        for (int strip = 2; strip * 960 - 960 < reference.height(); ++strip) {
            joined = joined.join(
                readPicture(cut.file("Phone_" + std::string(c.name) + "-" + std::to_string(strip) + ".png")),
                VIPS_DIRECTION_VERTICAL);
        }
        ASSERT_EQ(joined.width(), reference.width());
        ASSERT_EQ(joined.height(), reference.height());
        ASSERT_EQ(joined.bands(), reference.bands());
        EXPECT_EQ((joined - reference).abs().max(), 0.0);
    }
}

// Shrinking alternating black and white columns must average them (a filter), not pick every other one.
TEST(ConvertPhonePicture, ShrinkingFiltersFineDetailToItsAverage) {
    TempFolder in, out;
    const VImage columns = (VImage::xyz(1000, 100)[0].remainder_const({2}) * 255).cast(VIPS_FORMAT_UCHAR);
    writePicture(VImage::bandjoin(std::vector<VImage>{columns, columns, columns}), in.file("stripes.png"));
    ConvertPhonePicture(in.file("stripes.png"), 480, 10000, outputTo(out, PhoneFormat::Png, ".png"));
    const VImage written = readPicture(out.file("Phone_stripes.png"));
    ASSERT_EQ(written.width(), 480);
    EXPECT_NEAR(written.avg(), 127.5, 10.0);
    EXPECT_LT(written.deviate(), 10.0);
}

// A JPEG source that is scaled as it is decoded, without the imaging library's pipeline, gives the very bytes that
// the library's pipeline gives for the same pixels (its decoding of that JPEG, kept losslessly in a PNG): colour and
// grey, baseline and progressive, shrinks just above 1, about 1.65 and exactly 2, whole and cut into strips, and a
// height whose last row the vertical reduce's rounding leaves to repeat.
TEST(ConvertPhonePicture, JpegSourcesScaleToTheLibrarysPixels) {
    struct Case {
        int sourceWidth, sourceHeight, width, maxHeight;
        bool grey;
        bool progressive = false;
    };
    const Case cases[] = {
        {790, 3000, 480, 960, false},       {800, 800, 480, 960, false}, {500, 301, 480, 960, true},
        {960, 50, 480, 960, false},         {35, 99, 17, 20, true},      {1001, 1003, 999, 960, false},
        {790, 1500, 480, 960, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " x " + std::to_string(c.sourceHeight) + " to " +
                     std::to_string(c.width));
        TempFolder in, direct, library;
        const VImage detail = gradient(c.sourceWidth, c.sourceHeight) ^
                              (VImage::xyz(c.sourceWidth, c.sourceHeight)[0] * 7).cast(VIPS_FORMAT_UCHAR);
        writePicture(c.grey ? detail[1] : detail, in.file("s.jpg") + (c.progressive ? "[interlace]" : ""));
        writePicture(readPicture(in.file("s.jpg")), in.file("s.png"));
        ConvertPhonePicture(in.file("s.jpg"), c.width, c.maxHeight, outputTo(direct));
        ConvertPhonePicture(in.file("s.png"), c.width, c.maxHeight, outputTo(library));
        const std::vector<std::string> names = filesIn(library.path());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(filesIn(direct.path()), names);
        for (const std::string& name : names) {
            EXPECT_TRUE(readBytes(direct.file(name)) == readBytes(library.file(name))) << name;
        }
    }
}

// A JPEG file whose data ends early still gives its outputs in full size, the missing part as libjpeg fills it, on
// both ways a JPEG source is scaled (narrowed up to twice as it is decoded, and through the library otherwise).
TEST(ConvertPhonePicture, JpegDataThatEndsEarlyStillConverts) {
    const std::pair<int, int> widths[] = {{800, 480}, {300, 480}};
    for (const auto& [sourceWidth, width] : widths) {
        SCOPED_TRACE(std::to_string(sourceWidth) + " to " + std::to_string(width));
        TempFolder in, out;
        writePicture(gradient(sourceWidth, 400) ^ (VImage::xyz(sourceWidth, 400)[1] * 3).cast(VIPS_FORMAT_UCHAR),
                     in.file("whole.jpg"));
        const std::string bytes = readBytes(in.file("whole.jpg"));
        writeText(in.file("cut.jpg"), bytes.substr(0, bytes.size() / 2));
        ConvertPhonePicture(in.file("cut.jpg"), width, 10000, outputTo(out));
        const VImage written = readPicture(out.file("Phone_cut.jpg"));
        EXPECT_EQ((Size{written.width(), written.height()}),
                  (Size{width, static_cast<int>(PhoneScaledHeight(sourceWidth, 400, width))}));
    }
}

TEST(ConvertPhonePicture, EachFormatIsWrittenAndReadsBack) {
    struct Case {
        PhoneFormat format;
        const char* extension;
        const char* loader;
        int bands; // as read back
    };
    const Case cases[] = {
        {PhoneFormat::Jpeg, ".jpg", "jpegload", 3}, {PhoneFormat::Tiff, ".tif", "tiffload", 4},
        {PhoneFormat::Gif, ".gif", "gifload", 4},   {PhoneFormat::Png, ".png", "pngload", 4},
        {PhoneFormat::Jpeg, ".bmp", "jpegload", 3}, // any other extension: JPEG under that name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        TempFolder in, out;
        writePicture(gradientWithHalfAlpha(40, 30), in.file("s.png"));
        ConvertPhonePicture(in.file("s.png"), 80, 960, outputTo(out, c.format, c.extension));
        const VImage written = readPicture(out.file(std::string("Phone_s") + c.extension));
        EXPECT_EQ((Size{written.width(), written.height()}), (Size{80, 60}));
        EXPECT_STREQ(written.get_string("vips-loader"), c.loader);
        EXPECT_EQ(written.bands(), c.bands);
    }
}

TEST(ConvertPhonePicture, TransparencyStaysInPngAndTurnsBlackInJpeg) {
    TempFolder in, out;
    writePicture(gradientWithHalfAlpha(40, 30), in.file("s.png"));
    ConvertPhonePicture(in.file("s.png"), 80, 960, outputTo(out, PhoneFormat::Png, ".png"));
    ConvertPhonePicture(in.file("s.png"), 80, 960, outputTo(out, PhoneFormat::Jpeg, ".jpg"));
    const VImage png = readPicture(out.file("Phone_s.png"));
    EXPECT_EQ(png.getpoint(10, 30), (std::vector<double>{0, 0, 0, 0})); // transparent black
    EXPECT_EQ(png.getpoint(70, 30)[3], 255);
    EXPECT_GT(png.getpoint(70, 30)[0], 150); // the gradient's red, not mixed with the transparent half
    const VImage jpeg = readPicture(out.file("Phone_s.jpg"));
    for (const double value : jpeg.getpoint(10, 30)) {
        EXPECT_LT(value, 8);
    }
    EXPECT_GT(jpeg.getpoint(70, 30)[0], 150);
}

TEST(ConvertPhonePicture, JpegQualityIsUsedOverItsWholeRange) {
    TempFolder in, out;
    writePicture(gradient(200, 200) + (VImage::gaussnoise(200, 200) * 0.2), in.file("s.png"));
    std::vector<std::uintmax_t> sizes;
    for (const int quality : {0, 50, 100}) {
        PhoneOutput output = outputTo(out);
        output.extension = "-" + std::to_string(quality) + ".jpg";
        output.quality = quality;
        ConvertPhonePicture(in.file("s.png"), 200, 960, output);
        sizes.push_back(std::filesystem::file_size(out.file("Phone_s" + output.extension)));
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
}

// A JPEG strip is byte for byte the imaging library's JPEG of its rows (Q, no metadata): grey and RGB strips,
// which are encoded without the library, at qualities around the one where the library stops halving the
// colour, and a strip with alpha, which the library encodes.
TEST(ConvertPhonePicture, JpegStripsAreTheLibrarysJpegOfTheirRows) {
    TempFolder in, whole;
    writePicture(gradient(150, 500) ^ (VImage::xyz(150, 500)[0] * 5).cast(VIPS_FORMAT_UCHAR), in.file("rgb.png"));
    writePicture(gradient(150, 500)[1], in.file("grey.png"));
    writePicture(gradientWithHalfAlpha(150, 500), in.file("alpha.png"));
    for (const char* name : {"rgb", "grey", "alpha"}) {
        const std::string source = in.file(std::string(name) + ".png");
        ConvertPhonePicture(source, 200, 100000, outputTo(whole, PhoneFormat::Png, ".png"));
        const VImage scaled = readPicture(whole.file(std::string("Phone_") + name + ".png"));
        for (const int quality : {0, 89, 90, 100}) {
            SCOPED_TRACE(std::string(name) + " at Q " + std::to_string(quality));
            TempFolder cut;
            PhoneOutput output = outputTo(cut);
            output.quality = quality;
            ConvertPhonePicture(source, 200, 300, output);
            for (int strip = 1, top = 0; top < scaled.height(); ++strip, top += 300) {
                const VImage rows = scaled.crop(0, top, 200, std::min(300, scaled.height() - top));
                void* buffer = nullptr;
                std::size_t size = 0;
                rows.write_to_buffer(".jpg", &buffer, &size,
                                     VImage::option()->set("Q", std::max(quality, 1))->set("strip", true));
                const std::string expected(static_cast<const char*>(buffer), size);
                g_free(buffer);
                EXPECT_TRUE(readBytes(cut.file(std::string("Phone_") + name + "-" + std::to_string(strip) + ".jpg")) ==
                            expected)
                    << "strip " << strip;
            }
        }
    }
}

TEST(ConvertPhonePicture, EveryCommonSourceFormatDecodes) {
    struct Case {
        const char* name;
        VImage picture;
    };
    const VImage rgb = gradient(60, 40);
    const Case cases[] = {
        {"s.jpg", rgb},
        {"s.png", rgb},
        {"s.gif", rgb},
        {"s.tif", rgb},
        {"s.bmp", rgb},
        {"s.webp", rgb},
        {"grey.png", rgb.colourspace(VIPS_INTERPRETATION_B_W)},
        {"deep.png", rgb.colourspace(VIPS_INTERPRETATION_RGB16)},
        {"cmyk.jpg", rgb.colourspace(VIPS_INTERPRETATION_CMYK)},
        {"mislabelled.jpg.png", rgb}, // decoded by content, not by name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in, out;
        writePicture(c.picture, in.file(c.name));
        ConvertPhonePicture(in.file(c.name), 30, 960, outputTo(out));
        const VImage written = readPicture(out.file("Phone_" + FileBaseName(c.name) + ".jpg"));
        EXPECT_EQ((Size{written.width(), written.height()}), (Size{30, 20}));
        EXPECT_EQ(written.interpretation(),
                  c.picture.bands() == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
    }
}

TEST(ConvertPhonePicture, MultiFrameGifGivesItsFirstFrame) {
    TempFolder in, out;
    const VImage red = (VImage::black(30, 20) + std::vector<double>{250, 0, 0}).cast(VIPS_FORMAT_UCHAR);
    const VImage blue = (VImage::black(30, 20) + std::vector<double>{0, 0, 250}).cast(VIPS_FORMAT_UCHAR);
    VImage frames = red.join(blue, VIPS_DIRECTION_VERTICAL).join(blue, VIPS_DIRECTION_VERTICAL).copy();
    frames.set("page-height", 20);
    writePicture(frames, in.file("anim.gif"));
    ASSERT_EQ(VImage::new_from_file(in.file("anim.gif").c_str()).get_int("n-pages"), 3);

    ConvertPhonePicture(in.file("anim.gif"), 30, 960, outputTo(out, PhoneFormat::Png, ".png"));
    const VImage written = readPicture(out.file("Phone_anim.png"));
    EXPECT_EQ((Size{written.width(), written.height()}), (Size{30, 20}));
    EXPECT_GT(written.getpoint(15, 10)[0], 200);
    EXPECT_LT(written.getpoint(15, 10)[2], 50);
}

TEST(ConvertPhonePicture, OrientationTagIsNeitherAppliedNorCopied) {
    TempFolder in, out;
    VImage picture = gradient(40, 20).copy();
    picture.set("orientation", 6); // "rotate 90 degrees to show"
    writePicture(picture, in.file("turned.jpg"));
    ASSERT_EQ(VImage::new_from_file(in.file("turned.jpg").c_str()).get_int("orientation"), 6);

    ConvertPhonePicture(in.file("turned.jpg"), 80, 960, outputTo(out));
    const VImage written = readPicture(out.file("Phone_turned.jpg"));
    EXPECT_EQ((Size{written.width(), written.height()}), (Size{80, 40}));
    EXPECT_EQ(written.get_typeof("orientation"), 0);
    EXPECT_EQ(written.get_typeof("exif-data"), 0);
    EXPECT_GT(written.getpoint(78, 2)[0], 200); // red still grows to the right
}

TEST(ConvertPhonePicture, NonPicturesFailAndWriteNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"notes.txt", "商品说明 plain text\n"},
        {"matrix.txt", "2 2\n1 2\n3 4\n"}, // a data file the imaging library could read as numbers
        {"empty.jpg", ""},
        {"cut.png", "\x89PNG\r\n\x1a\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TempFolder in, out;
        writeText(in.file(name), text);
        EXPECT_THROW(ConvertPhonePicture(in.file(name), 480, 960, outputTo(out)), PhoneConversionError);
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
    TempFolder in, out;
    ASSERT_EQ(::mkfifo(in.file("pipe.jpg").c_str(), 0600), 0); // would block a reader that opened it
    for (const char* name : {"missing.png", "pipe.jpg", ""}) {
        EXPECT_THROW(ConvertPhonePicture(in.file(name), 480, 960, outputTo(out)), PhoneConversionError) << name;
    }
    EXPECT_TRUE(filesIn(out.path()).empty());
}

TEST(ConvertPhonePicture, PictureBombsFailWithoutTakingMemory) {
    TempFolder in, out;
    writePngBomb(in.file("declared.png"), 60000, 60000);     // 10 GB to decode
    writePicture(gradient(1, 20000), in.file("thread.png")); // 480 x 9,600,000 once scaled
    writePicture(gradient(10, 10), in.file("small.png"));
    const std::pair<const char*, int> cases[] = {
        {"declared.png", 480}, {"thread.png", 480}, {"small.png", 2000000000}, // a width no canvas can hold
    };
    for (const auto& [name, width] : cases) {
        EXPECT_THROW(ConvertPhonePicture(in.file(name), width, 960, outputTo(out)), PhoneConversionError) << name;
    }
    EXPECT_TRUE(filesIn(out.path()).empty());
}

TEST(ConvertPhonePicture, BombsOfEveryLoaderAreRefusedBeforeDecoding) {
    // Sizes below the old check of the declared size alone, where the loader holds whole frames, and far above
    // it where the loader streams rows. Each file is a few hundred bytes; a picture's type comes from its
    // bytes, so a bomb under a ".jpg" name is the same bomb.
    struct Case {
        const char* name;
        const char* format;
        std::uint32_t width, height;
        bool headerReads = true; // ImageMagick checks a BMP's data against its size before any header is out
    };
    const Case cases[] = {
        {"b.webp", ".webp", 16383, 16383}, {"webp-named.jpg", ".webp", 16383, 16383},
        {"b.gif", ".gif", 16000, 16000},   {"b.bmp", ".bmp", 11000, 11000, false},
        {"b.jpg", ".jpg", 60000, 60000},   {"b.png", ".png", 60000, 60000},
        {"b.tif", ".tif", 60000, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in, out;
        if (std::string(c.format) == ".png") {
            writePngBomb(in.file(c.name), c.width, c.height);
        } else {
            writeText(in.file(c.name), bombBytes(c.format, c.width, c.height));
        }
        if (c.headerReads) {
            const VImage header = VImage::new_from_file(in.file(c.name).c_str());
            ASSERT_EQ((Size{header.width(), header.height()}), (Size{int(c.width), int(c.height)}));
        }
        const bool measured = ResetPeakMemory();
        const long before = PeakMemoryKiB();
        EXPECT_THROW(ConvertPhonePicture(in.file(c.name), 480, 960, outputTo(out)), PhoneConversionError);
        if (measured) {
            EXPECT_LT(PeakMemoryKiB() - before, 64 * 1024);
        }
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
}

TEST(MemoryBudget, PicturesWaitForEachOtherAndOneAboveTheWholeBudgetIsRefused) {
    MemoryBudget budget(1000);
    EXPECT_FALSE(budget.take(1001));
    ASSERT_TRUE(budget.take(600));
    std::atomic<bool> given{false}, taken{false};
    std::thread second([&] {
        EXPECT_TRUE(budget.take(600));
        EXPECT_TRUE(given.load()); // only once the first picture gave its share back
        taken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    EXPECT_TRUE(budget.take(400)); // what is left still serves a smaller picture
    given = true;
    budget.give(1000);
    second.join();
    EXPECT_TRUE(taken.load());
}

TEST(ConvertPhonePicture, SizesThatGiveNoCanvasFailBeforeWriting) {
    const std::pair<int, int> cases[] = {{0, 960}, {-5, 960}, {480, 0}, {480, -960}};
    for (const auto& [width, maxHeight] : cases) {
        TempFolder in, out;
        writePicture(gradient(48, 96), in.file("s.png"));
        EXPECT_THROW(ConvertPhonePicture(in.file("s.png"), width, maxHeight, outputTo(out)), PhoneConversionError)
            << width << " / " << maxHeight;
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
}

TEST(ConvertPhonePicture, OutputNamesComeFromTheSourceName) {
    struct Case {
        const char* source;
        int height; // 10 gives one output, 30 three strips
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"a.b.png", 30, {"Phone_a.b-1.jpg", "Phone_a.b-2.jpg", "Phone_a.b-3.jpg"}},
        {"noext", 10, {"Phone_noext.jpg"}},
        {".hidden", 10, {"Phone_.jpg"}},
        {"shot[Q=5]", 10, {"Phone_shot[Q=5].jpg"}}, // brackets stay part of the name
        {"详情 1.png", 10, {"Phone_详情 1.jpg"}},
    };
    for (const Case& c : cases) {
        TempFolder in, out;
        writePicture(gradient(10, c.height), in.file("s.png"));
        std::filesystem::rename(in.file("s.png"), in.file(c.source));
        ConvertPhonePicture(in.file(c.source), 10, 10, outputTo(out));
        EXPECT_EQ(filesIn(out.path()), c.outputs) << c.source;
    }
}

TEST(ConvertPhonePicture, FailedWriteKeepsEarlierStripsAndReplacesExistingFiles) {
    TempFolder in, out;
    writePicture(gradient(10, 30), in.file("s.png"));
    writeText(out.file("Phone_s-1.jpg"), "old");
    std::filesystem::create_directory(out.file("Phone_s-2.jpg")); // no file can be written there
    EXPECT_THROW(ConvertPhonePicture(in.file("s.png"), 10, 10, outputTo(out)), PhoneConversionError);
    EXPECT_EQ(readPicture(out.file("Phone_s-1.jpg")).height(), 10);
    EXPECT_FALSE(std::filesystem::exists(out.file("Phone_s-3.jpg")));

    PhoneOutput missingFolder = outputTo(out);
    missingFolder.folder = out.file("gone");
    EXPECT_THROW(ConvertPhonePicture(in.file("s.png"), 10, 10, missingFolder), PhoneConversionError);
}
