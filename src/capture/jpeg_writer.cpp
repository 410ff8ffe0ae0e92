#include "jpeg_writer.h"

#include <QSaveFile>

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

// Encodes rows of 8-bit RGB into a JPEG buffer that libjpeg allocates (the caller frees it). Only plain data
// lives in this frame, so the long jump of the error handler skips no destructor.
bool encodeRgb(const unsigned char* pixels, int width, int height, qsizetype stride, int quality,
               unsigned char** buffer, unsigned long* size) {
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
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE); // TRUE: baseline quantisation tables
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<qsizetype>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool writeJpeg(const QImage& image, const QString& path, int quality) {
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const bool encoded =
        encodeRgb(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), quality, &raw, &size);
    const std::unique_ptr<unsigned char, decltype(&std::free)> buffer(raw, &std::free);
    if (!encoded)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(buffer.get()), static_cast<qint64>(size)) != static_cast<qint64>(size))
        return false;
    return file.commit();
}

} // namespace vorla
