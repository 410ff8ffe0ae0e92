#include "phone_picture.h"

#include "height_reducer.h"
#include "huge_pages.h"
#include "jpeg_decoding.h"
#include "jpeg_encoding.h"
#include "utf8_path.h"
#include "width_reducer.h"

#include <vips/vips8>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorla {

using vips::VImage;

namespace {

constexpr const char* kPhonePrefix = "Phone_";

// Loaders of data files rather than pictures: a text file one of them accepts is still no picture.
bool isPictureLoader(const char* loader) {
    const std::string_view name = loader ? loader : "";
    return !name.starts_with("matrixload") && !name.starts_with("csvload");
}

// Decodes the first frame of a file, pixels as stored: no orientation applied, no colour profile applied.
// The file is opened by its literal name first; names a loader needs by path alone (BMP through ImageMagick)
// go by name, unless the name ends with "]", which the library would read as load options.
VImage decodeFirstFrame(const std::string& path) {
    vips::VSource source = vips::VSource::new_from_file(path.c_str());
    VImage image;
    if (vips_foreign_find_load_source(source.get_source())) {
        image = VImage::new_from_source(source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    } else {
        vips_error_clear();
        if (path.ends_with(']')) {
            throw PhoneConversionError("not a picture: " + path);
        }
        image = VImage::new_from_file(path.c_str(), VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    }
    if (!isPictureLoader(image.get_typeof("vips-loader") ? image.get_string("vips-loader") : nullptr)) {
        throw PhoneConversionError("not a picture: " + path);
    }
    return image;
}

// A pipe or a device in the tree would block the reader or never end; only plain files are pictures.
void checkPlainFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(pathFromUtf8(path), error)) {
        throw PhoneConversionError("not a picture file: " + path);
    }
}

// Loaders that decode the whole frame into memory before the first row comes out, and how many frame-sized
// buffers of four bytes a pixel they hold at their peak in the pipeline of this file (measured on 3000 x 3000
// pictures: WebP 2.3 and 3.9 with alpha, ImageMagick 3.8, GIF 1.5). Every other loader streams rows; its
// source is counted at the decoded size its header declares (measured: about 0.55 frames).
struct FrameLoader {
    std::string_view prefix;
    int frames;
};
constexpr FrameLoader kFrameLoaders[] = {
    {"webpload", 3}, {"magickload", 4}, {"heifload", 3}, {"gifload", 2}, {"svgload", 2}, {"jp2kload", 2},
};
// Premultiplied alpha runs the resampling in floating point: about two more frames (PNG and TIFF with alpha:
// 1.8 and 1.9 frames against 0.55 without).
constexpr int kAlphaFrames = 2;

std::int64_t decodeBytes(const VImage& image) {
    const std::string_view loader = image.get_typeof("vips-loader") ? image.get_string("vips-loader") : "";
    const std::int64_t pixels = std::int64_t{image.width()} * image.height();
    std::int64_t bytes = pixels * image.bands() * static_cast<std::int64_t>(vips_format_sizeof(image.format()));
    for (const FrameLoader& frameLoader : kFrameLoaders) {
        if (loader.starts_with(frameLoader.prefix)) {
            bytes = std::max(bytes, pixels * 4 * frameLoader.frames);
        }
    }
    return image.has_alpha() ? bytes + pixels * 4 * kAlphaFrames : bytes;
}

// The most memory converting a source may take: its decoding (decodeBytes) and the scaled picture, which is held
// whole when it is cut into strips. Sizes too large for the arithmetic count as the whole range.
std::int64_t peakBytes(std::int64_t decoded, int width, std::int64_t scaledHeight) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 4;
    const std::int64_t scaled = scaledHeight > kMax / 4 / width ? kMax : std::int64_t{width} * scaledHeight * 4;
    return std::min(kMax, decoded) + scaled;
}

// Holds a share of the memory budget while one picture is converted.
class BudgetShare {
public:
    BudgetShare(MemoryBudget& budget, std::int64_t bytes) : m_budget(budget), m_bytes(bytes) {
        if (!m_budget.take(bytes)) {
            throw PhoneConversionError("picture too large to convert");
        }
    }
    ~BudgetShare() { m_budget.give(m_bytes); }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

private:
    MemoryBudget& m_budget;
    const std::int64_t m_bytes;
};

// Brings any decoded layout (CMYK, 16-bit, Lab, ...) to 8-bit RGB or grey, keeping an alpha band.
VImage toEightBit(VImage image) {
    const VipsInterpretation kind = image.interpretation();
    if (kind != VIPS_INTERPRETATION_sRGB && kind != VIPS_INTERPRETATION_B_W &&
        vips_colourspace_issupported(image.get_image())) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    return image;
}

// Rounding in the resampler must never change the fixed geometry.
VImage fitTo(VImage image, int width, int height) {
    if (image.width() != width || image.height() != height) {
        image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return image;
}

// Resamples the whole source onto exactly width x height with a cubic filter that widens when shrinking.
// Alpha is premultiplied around the resampling, so transparent pixels lend no colour to their neighbours and
// come out transparent black.
VImage scaleTo(VImage image, int width, int height) {
    if (canReduceWidth(image, width)) {
        // The library's own order, rows first and then columns, with its own vertical pass; only the
        // horizontal pass, the costliest step of a conversion, goes through the faster filter.
        if (height != image.height()) {
            image = image.resize(1.0, VImage::option()
                                          ->set("vscale", static_cast<double>(height) / image.height())
                                          ->set("kernel", VIPS_KERNEL_CUBIC));
        }
        image = reduceWidth(image, width);
        return fitTo(image, width, height);
    }
    const bool alpha = image.has_alpha();
    if (alpha) {
        image = image.premultiply();
    }
    image = image.resize(static_cast<double>(width) / image.width(),
                         VImage::option()
                             ->set("vscale", static_cast<double>(height) / image.height())
                             ->set("kernel", VIPS_KERNEL_CUBIC));
    if (alpha) {
        image = image.unpremultiply().cast(VIPS_FORMAT_UCHAR);
    }
    return fitTo(image, width, height);
}

// The JPEG quality of the outputs: libjpeg treats a quality of 0 as 1; the library's own range starts at 1.
int jpegQuality(const PhoneOutput& output) {
    return std::clamp(output.quality, 1, 100);
}

// Every encoder but JPEG keeps its defaults; no metadata of the source reaches an output.
void encodeTo(const VImage& image, const std::string& path, const PhoneOutput& output) {
    switch (output.format) {
    case PhoneFormat::Jpeg:
        image.jpegsave(path.c_str(), VImage::option()->set("Q", jpegQuality(output))->set("strip", true));
        break;
    case PhoneFormat::Tiff:
        image.tiffsave(path.c_str(), VImage::option()->set("strip", true));
        break;
    case PhoneFormat::Gif:
        image.gifsave(path.c_str(), VImage::option()->set("strip", true));
        break;
    case PhoneFormat::Png:
        image.pngsave(path.c_str(), VImage::option()->set("strip", true));
        break;
    }
}

// The first line of the imaging library's error text: why a write failed.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Writes one output under a temporary name beginning with "Phone_" (so a leftover one is cleaned by the next
// job and never read as a source), then renames it into place. write puts the output at the temporary path it is
// given, or throws PhoneWriteError.
template <typename Write> void writeOutput(const std::string& path, Write write) {
    const std::string temporary = path + ".part";
    std::error_code error;
    try {
        write(temporary);
    } catch (const PhoneConversionError&) {
        std::filesystem::remove(pathFromUtf8(temporary), error);
        throw;
    }
    std::filesystem::rename(pathFromUtf8(temporary), pathFromUtf8(path), error);
    if (error) {
        std::filesystem::remove(pathFromUtf8(temporary), error);
        throw PhoneWriteError(error.message());
    }
}

// The imaging library decodes the source while it writes the output, so a source that fails to decode late (an SVG
// whose rendering fails) fails the write too. Its error names the loader ("svgload_source: SVG rendering failed"):
// that failure is the source's, not the output's.
bool isLoaderError(const std::string& line) {
    return line.substr(0, line.find(':')).find("load") != std::string::npos;
}

void encode(const VImage& image, const std::string& path, const PhoneOutput& output) {
    writeOutput(path, [&](const std::string& temporary) {
        try {
            encodeTo(image, temporary, output);
        } catch (const vips::VError& failure) {
            vips_error_clear();
            const std::string reason = firstLine(failure.what());
            if (isLoaderError(reason)) {
                throw PhoneConversionError(reason);
            }
            throw PhoneWriteError(reason);
        }
    });
}

// Writes the bytes as a new file; PhoneWriteError with the system's reason when it cannot.
void writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(pathFromUtf8(path).c_str(), "wb");
    if (file == nullptr) {
        throw PhoneWriteError(std::generic_category().message(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written) {
        throw PhoneWriteError(std::generic_category().message(written ? errno : writeError));
    }
}

// The imaging library writes the colour of a JPEG of this quality or more at full resolution; below, halved.
constexpr int kFullChromaQuality = 90;

// One strip of a picture rendered in memory. A JPEG strip of grey or RGB pixels is encoded here, to the bytes the
// imaging library writes for it (no JFIF marker, no metadata), without starting the library's pipeline and its
// threads for every strip; other strips go through the library.
void encodeStrip(const VImage& rendered, int top, int rows, const std::string& path, const PhoneOutput& output) {
    VipsImage* image = rendered.get_image();
    std::optional<std::string> jpeg;
    if (output.format == PhoneFormat::Jpeg && image->BandFmt == VIPS_FORMAT_UCHAR) {
        const int quality = jpegQuality(output);
        const JpegPixels pixels{VIPS_IMAGE_ADDR(image, 0, top), image->Xsize, rows,
                                static_cast<std::size_t>(VIPS_IMAGE_SIZEOF_LINE(image)), image->Bands};
        jpeg =
            EncodeJpeg(pixels, {.quality = quality, .fullChroma = quality >= kFullChromaQuality, .jfifHeader = false});
    }
    if (!jpeg) {
        encode(rendered.crop(0, top, image->Xsize, rows), path, output);
        return;
    }
    writeOutput(path, [&](const std::string& temporary) { writeFile(temporary, *jpeg); });
}

// Memory this thread keeps from one picture to the next. Fresh memory costs a page fault per 4 KiB, which for a
// narrow picture held whole costs more than rendering it. It grows to twice its size where it can, so pictures
// that each grow a little (a folder sorted by size) renew it a few times only; the system lends memory as it
// is first written, so the part no picture has used costs nothing. Where the system refuses the doubled size,
// the picture's own size is asked for; bad_alloc when that is refused too.
unsigned char* keptMemory(std::size_t bytes) {
    struct Kept {
        std::unique_ptr<unsigned char[]> data;
        std::size_t bytes = 0;
    };
    thread_local Kept kept;
    if (kept.bytes < bytes) {
        const std::size_t grown = std::max(bytes, 2 * kept.bytes);
        kept.data.reset();
        kept.bytes = 0;
        try {
            kept.data.reset(new unsigned char[grown]);
            kept.bytes = grown;
        } catch (const std::bad_alloc&) {
            kept.data.reset(new unsigned char[bytes]);
            kept.bytes = bytes;
        }
        AdviseHugePages(kept.data.get(), kept.bytes);
    }
    return kept.data.get();
}

// A picture of 8-bit pixels in this thread's kept memory, valid until this thread asks for the next one.
VImage keptPicture(int width, int height, int bands, VipsBandFormat format = VIPS_FORMAT_UCHAR) {
    const std::size_t bytes =
        static_cast<std::size_t>(width) * height * bands * static_cast<std::size_t>(vips_format_sizeof(format));
    VipsImage* target = vips_image_new_from_memory(keptMemory(bytes), bytes, width, height, bands, format);
    if (!target) {
        throw vips::VError();
    }
    return VImage(target); // owns the target from here
}

// Rows asked of a pipeline at a time when it is rendered on the calling thread.
constexpr int kRenderRows = 16;

// Renders the picture once into this thread's kept memory, top to bottom on the calling thread: the pipeline's
// rows go straight into that memory, with no thread of the library's waited for. The result is valid until this
// thread renders the next one.
VImage renderToKeptMemory(const VImage& image) {
    const VImage rendered = keptPicture(image.width(), image.height(), image.bands(), image.format());
    const vips::VRegion from = image.region();
    const vips::VRegion to = rendered.region();
    VipsRect whole{0, 0, image.width(), image.height()};
    if (vips_region_image(to.get_region(), &whole) != 0) {
        throw vips::VError();
    }
    for (int top = 0; top < image.height(); top += kRenderRows) {
        VipsRect rows{0, top, image.width(), std::min(kRenderRows, image.height() - top)};
        if (vips_region_prepare_to(from.get_region(), to.get_region(), &rows, 0, top) != 0) {
            throw vips::VError();
        }
    }
    return rendered;
}

// Whether every sample of row y of a picture rendered in memory is within kBlankRowTolerance of the row's first pixel:
// the background between lines of text, whatever its colour.
bool isBlankRow(const VImage& rendered, int y) {
    VipsImage* image = rendered.get_image();
    const auto* row = static_cast<const unsigned char*>(VIPS_IMAGE_ADDR(image, 0, y));
    const int bands = image->Bands;
    const std::size_t samples = static_cast<std::size_t>(image->Xsize) * bands;
    for (std::size_t i = bands; i < samples; ++i) {
        if (std::abs(int{row[i]} - int{row[i % bands]}) > kBlankRowTolerance) {
            return false;
        }
    }
    return true;
}

std::string outputPath(const PhoneOutput& output, const std::string& baseName, int strip) {
    std::string name = kPhonePrefix + baseName;
    if (strip > 0) {
        name += '-';
        name += std::to_string(strip);
    }
    name += output.extension;
    return utf8FromPath(pathFromUtf8(output.folder) / pathFromUtf8(name));
}

// Writes the outputs of a scaled picture, which is rendered in this thread's kept memory already (`rendered`) or a
// pipeline still to run.
void writeOutputs(VImage scaled, bool rendered, int maxHeight, const PhoneOutput& output, const std::string& baseName) {
    const int height = scaled.height();
    if (maxHeight >= height) {
        // A JPEG output is rendered and encoded on this thread like a strip; the others stream through the
        // library's encoders.
        if (output.format == PhoneFormat::Jpeg) {
            encodeStrip(rendered ? scaled : renderToKeptMemory(scaled), 0, height, outputPath(output, baseName, 0),
                        output);
        } else {
            encode(scaled, outputPath(output, baseName, 0), output);
        }
        return;
    }
    if (maxHeight < 1) {
        throw PhoneConversionError("maximum height below 1");
    }
    // Strips are cut from the one scaled picture, rendered once; a sequential pipeline cannot go back up.
    if (!rendered) {
        scaled = renderToKeptMemory(scaled);
    }
    const auto blank = [&scaled](int y) { return isBlankRow(scaled, y); };
    for (int top = 0, strip = 1; top < height; ++strip) {
        const int end =
            output.cutAtBlank ? PhoneStripEnd(top, maxHeight, height, blank) : std::min(top + maxHeight, height);
        encodeStrip(scaled, top, end - top, outputPath(output, baseName, strip), output);
        top = end;
    }
}

// Source rows a JPEG picture's scaling keeps at a time: more than the taps of any shrink it takes.
constexpr int kRingRows = 32;

// Whether a JPEG source of this size scales through scaleJpeg: narrowed by the width filter, and shortened by a
// factor that the library's vertical reduce takes in one pass (no whole-row shrink before it).
bool isDirectJpeg(const JpegRows& source, int width, int height) {
    return CanNarrow(source.width(), width) && height < source.height() && source.height() < 4 * height;
}

// Scales a JPEG source into this thread's kept memory as its rows are decoded, to the samples of the library's
// pipeline that scaleTo runs (its vertical reduce, then the width filter), without that pipeline: rows come from
// libjpeg into a small ring, and each output row is made from the ring at the source width and narrowed straight
// into the picture.
VImage scaleJpeg(JpegRows& source, int width, int height) {
    const HeightReducer heights(source.height(), height);
    const int taps = heights.taps();
    if (taps > kRingRows) {
        throw PhoneConversionError("shrink too large");
    }
    const std::size_t sourceBytes = static_cast<std::size_t>(source.width()) * source.bands();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * source.bands();
    WidthFilter widths(source.width(), width, source.bands());
    std::vector<std::uint8_t> ring(sourceBytes * kRingRows);
    std::vector<std::uint8_t> tall(sourceBytes); // one output row at the source width
    VImage scaled = keptPicture(width, height, source.bands());
    auto* pixels = static_cast<std::uint8_t*>(scaled.get_image()->data);
    const auto ringRow = [&](int y) { return ring.data() + static_cast<std::size_t>(y % kRingRows) * sourceBytes; };
    const int made = std::min(height, heights.height());
    for (int y = 0, decoded = 0; y < made; ++y) {
        for (; decoded <= heights.sourceRow(y, taps - 1); ++decoded) {
            std::uint8_t* slot = ringRow(decoded);
            source.readRows(&slot, 1);
        }
        const std::uint8_t* rows[kRingRows];
        for (int tap = 0; tap < taps; ++tap) {
            rows[tap] = ringRow(heights.sourceRow(y, tap));
        }
        heights.reduce(y, rows, tall.data(), sourceBytes);
        widths.narrow(tall.data(), pixels + y * rowBytes, 0, width);
    }
    // Rounding in the reduce must never change the fixed geometry: a missing last row repeats the one above.
    for (int y = made; y < height; ++y) {
        std::memcpy(pixels + y * rowBytes, pixels + (y - 1) * rowBytes, rowBytes);
    }
    return scaled;
}

void convert(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output, MemoryBudget& budget) {
    checkPlainFile(sourcePath);
    std::unique_ptr<JpegRows> jpeg = JpegRows::Open(sourcePath);
    VImage source = jpeg ? VImage() : decodeFirstFrame(sourcePath);
    const int sourceWidth = jpeg ? jpeg->width() : source.width();
    const int sourceHeight = jpeg ? jpeg->height() : source.height();
    if (sourceHeight == 1) {
        return;
    }
    const std::int64_t scaledHeight = PhoneScaledHeight(sourceWidth, sourceHeight, width);
    if (width < 1 || scaledHeight < 1 || scaledHeight > std::numeric_limits<int>::max()) {
        throw PhoneConversionError("no canvas of this size");
    }
    const int height = static_cast<int>(scaledHeight);
    const std::int64_t decoded = jpeg ? std::int64_t{sourceWidth} * sourceHeight * jpeg->bands() : decodeBytes(source);
    const BudgetShare share(budget, peakBytes(decoded, width, scaledHeight));
    const std::string baseName = FileBaseName(sourcePath);
    if (jpeg && isDirectJpeg(*jpeg, width, height)) {
        try {
            writeOutputs(scaleJpeg(*jpeg, width, height), true, maxHeight, output, baseName);
        } catch (const JpegDecodeError& error) {
            throw PhoneConversionError(error.what());
        } catch (const std::invalid_argument& error) { // a shrink the vertical reduce cannot take exactly
            throw PhoneConversionError(error.what());
        }
        return;
    }
    if (jpeg) {
        jpeg.reset(); // the library reads the file afresh
        source = decodeFirstFrame(sourcePath);
    }
    writeOutputs(scaleTo(toEightBit(source), width, height), false, maxHeight, output, baseName);
}

} // namespace

std::int64_t PhoneScaledHeight(std::int64_t sourceWidth, std::int64_t sourceHeight, std::int64_t width) {
    // Extended precision (64-bit significand) on x86-64 with gcc and clang; each step rounds to nearest.
    static_assert(std::numeric_limits<long double>::digits == 64, "the picture height needs 80-bit long double");
    const long double ratio = static_cast<long double>(width) / static_cast<long double>(sourceWidth);
    const long double product = static_cast<long double>(sourceHeight) * ratio;
    return static_cast<std::int64_t>(std::trunc(product));
}

std::string FileBaseName(std::string_view path) {
    const std::string name = utf8FromPath(pathFromUtf8(path).filename());
    return name.substr(0, name.rfind('.'));
}

void ConvertPhonePicture(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output,
                         MemoryBudget& budget) {
    try {
        convert(sourcePath, width, maxHeight, output, budget);
    } catch (const vips::VError& error) {
        vips_error_clear();
        throw PhoneConversionError(error.what());
    } catch (const std::bad_alloc&) {
        throw PhoneConversionError("out of memory: " + sourcePath);
    }
}

void ConvertPhonePicture(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output) {
    MemoryBudget budget(kPhonePictureMemoryLimit);
    ConvertPhonePicture(sourcePath, width, maxHeight, output, budget);
}

} // namespace vorla
