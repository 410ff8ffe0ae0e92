#include "phone_picture.h"

#include "utf8_path.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>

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
    // A pipe or a device in the tree would block the reader or never end; only plain files are pictures.
    std::error_code error;
    if (!std::filesystem::is_regular_file(pathFromUtf8(path), error)) {
        throw PhoneConversionError("not a picture file: " + path);
    }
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

// The decoded size a source declares in its header, before any pixel is read.
std::int64_t declaredBytes(const VImage& image) {
    return std::int64_t{image.width()} * image.height() * image.bands() *
           static_cast<std::int64_t>(vips_format_sizeof(image.format()));
}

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

// Resamples the whole source onto exactly width x height with a cubic filter that widens when shrinking.
// Alpha is premultiplied around the resampling, so transparent pixels lend no colour to their neighbours and
// come out transparent black.
VImage scaleTo(VImage image, int width, int height) {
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
    if (image.width() != width || image.height() != height) {
        // Rounding in the resampler must never change the fixed geometry.
        image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return image;
}

// Every encoder but JPEG keeps its defaults; no metadata of the source reaches an output.
void encode(const VImage& image, const std::string& path, const PhoneOutput& output) {
    switch (output.format) {
    case PhoneFormat::Jpeg:
        // libjpeg treats a quality of 0 as 1; the library's own range starts at 1.
        image.jpegsave(path.c_str(),
                       VImage::option()->set("Q", std::clamp(output.quality, 1, 100))->set("strip", true));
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

std::string outputPath(const PhoneOutput& output, const std::string& baseName, int strip) {
    std::string name = kPhonePrefix + baseName;
    if (strip > 0) {
        name += '-';
        name += std::to_string(strip);
    }
    name += output.extension;
    return utf8FromPath(pathFromUtf8(output.folder) / pathFromUtf8(name));
}

void convert(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output) {
    VImage source = decodeFirstFrame(sourcePath);
    if (source.height() == 1) {
        return;
    }
    if (declaredBytes(source) > kPhonePictureMemoryLimit) {
        throw PhoneConversionError("source too large to decode: " + sourcePath);
    }
    const std::int64_t scaledHeight = PhoneScaledHeight(source.width(), source.height(), width);
    if (width < 1 || scaledHeight < 1) {
        throw PhoneConversionError("no canvas of this size");
    }
    if (scaledHeight > kPhonePictureMemoryLimit / 4 / width) {
        throw PhoneConversionError("scaled picture too large: " + sourcePath);
    }
    const int height = static_cast<int>(scaledHeight);
    const std::string baseName = FileBaseName(sourcePath);
    VImage scaled = scaleTo(toEightBit(source), width, height);
    if (maxHeight >= height) {
        encode(scaled, outputPath(output, baseName, 0), output);
        return;
    }
    if (maxHeight < 1) {
        throw PhoneConversionError("maximum height below 1");
    }
    // Strips are cut from the one scaled picture, rendered once; a sequential pipeline cannot go back up.
    scaled = scaled.copy_memory();
    for (int top = 0, strip = 1; top < height; top += maxHeight, ++strip) {
        const int rows = std::min(maxHeight, height - top);
        encode(scaled.crop(0, top, width, rows), outputPath(output, baseName, strip), output);
    }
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

void ConvertPhonePicture(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output) {
    try {
        convert(sourcePath, width, maxHeight, output);
    } catch (const vips::VError& error) {
        vips_error_clear();
        throw PhoneConversionError(error.what());
    } catch (const std::bad_alloc&) {
        throw PhoneConversionError("out of memory: " + sourcePath);
    }
}

} // namespace vorla
