#include "jpeg_encoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace vorla {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to the encoder.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void dropMessage(j_common_ptr) {}

void setUp(jpeg_compress_struct& info, const JpegPixels& pixels, const JpegStyle& style) {
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(pixels.height);
    info.input_components = pixels.bands;
    info.in_color_space = pixels.bands == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, style.quality, TRUE); // TRUE: baseline quantisation tables
    info.write_JFIF_header = style.jfifHeader ? TRUE : FALSE;
    if (style.fullChroma && pixels.bands == 3) {
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
}

// Encodes into a buffer that libjpeg allocates (the caller frees it). Only plain data lives in this frame, so the
// long jump of the error handler skips no destructor.
bool encode(const JpegPixels& pixels, const JpegStyle& style, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOnError;
    errors.base.output_message = dropMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    setUp(info, pixels, style);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data + info.next_scanline * pixels.stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::optional<std::string> EncodeJpeg(const JpegPixels& pixels, const JpegStyle& style) {
    if (pixels.data == nullptr || pixels.width < 1 || pixels.height < 1 || (pixels.bands != 1 && pixels.bands != 3) ||
        style.quality < 1 || style.quality > 100)
        return std::nullopt;
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const bool encoded = encode(pixels, style, &raw, &size);
    const std::unique_ptr<unsigned char, decltype(&std::free)> buffer(raw, &std::free);
    if (!encoded)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer.get()), size);
}

} // namespace vorla
