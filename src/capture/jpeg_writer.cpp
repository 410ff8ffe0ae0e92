#include "jpeg_writer.h"

#include "jpeg_encoding.h"

#include <QSaveFile>

namespace vorla {

bool writeJpeg(const QImage& image, const QString& path, int quality) {
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const JpegPixels pixels{rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()),
                            3};
    const std::optional<std::string> bytes = EncodeJpeg(pixels, {.quality = quality});
    if (!bytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes->data(), static_cast<qint64>(bytes->size())) != static_cast<qint64>(bytes->size()))
        return false;
    return file.commit();
}

} // namespace vorla
