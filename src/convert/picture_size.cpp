#include "picture_size.h"

#include "imaging.h"
#include "jpeg_decoding.h"

#include <vips/vips8>

#include <utility>

namespace vorla {

namespace {

// The loaders of the usual picture types, by the media type the bytes were sniffed as. The library's own search
// asks every loader it has whether it knows the bytes, which costs more than reading the header itself.
constexpr std::pair<std::string_view, const char*> kLoaders[] = {
    {"image/jpeg", "jpegload_buffer"}, {"image/png", "pngload_buffer"},   {"image/gif", "gifload_buffer"},
    {"image/webp", "webpload_buffer"}, {"image/avif", "heifload_buffer"}, {"image/heic", "heifload_buffer"},
    {"image/tiff", "tiffload_buffer"},
};

const char* loaderOfType(std::string_view mediaType) {
    for (const auto& [type, loader] : kLoaders) {
        if (type == mediaType)
            return loader;
    }
    return nullptr;
}

// A loader reads the header when the image is made; the pixels only when they are asked for.
std::optional<PixelSize> readWith(const char* loader, std::string_view bytes) {
    VipsBlob* blob = vips_blob_new(nullptr, bytes.data(), bytes.size());
    std::optional<PixelSize> size;
    try {
        vips::VImage image;
        vips::VImage::call(
            loader, vips::VImage::option()->set("buffer", blob)->set("access", "sequential")->set("out", &image));
        size = PixelSize{image.width(), image.height()};
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    vips_area_unref(VIPS_AREA(blob));
    return size;
}

} // namespace

std::optional<PixelSize> ReadPixelSize(std::string_view bytes, std::string_view mediaType) {
    if (bytes.empty())
        return std::nullopt;
    // libjpeg reads a JPEG's size from its frame header and skips its metadata, which the imaging library parses.
    if (mediaType == "image/jpeg") {
        if (const auto size = ReadJpegSize(bytes))
            return PixelSize{size->first, size->second};
    }
    if (!ensureImaging())
        return std::nullopt;
    const char* told = loaderOfType(mediaType);
    if (told != nullptr) {
        if (std::optional<PixelSize> size = readWith(told, bytes))
            return size;
    }
    // The bytes are not what the type says, or no type was told: the library's search names their loader.
    const char* found = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    if (found == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    const char* nickname = vips_nickname_find(g_type_from_name(found)); // the table's name of the loader
    if (told != nullptr && nickname != nullptr && std::string_view(nickname) == told)
        return std::nullopt; // that loader has just refused these bytes
    return readWith(found, bytes);
}

} // namespace vorla
