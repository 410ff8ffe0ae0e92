#pragma once

#include <QImage>
#include <QString>

namespace vorla {

// Writes a picture as a baseline JPEG with 24-bit colour through libjpeg, replacing any file of that name.
// The file is written whole or not at all. Returns false when the picture cannot be encoded or written.
[[nodiscard]] bool writeJpeg(const QImage& image, const QString& path, int quality);

} // namespace vorla
