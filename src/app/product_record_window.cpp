#include "product_record_window.h"

#include "picture_file_name.h"

#include <QSaveFile>
#include <QString>

#include <charconv>
#include <filesystem>

namespace fs = std::filesystem;

namespace vorla {

bool WriteDownloadRecord(const DownloadRequest& request, ProductRecord record, bool nameColours) {
    const int width = DecimalDigits(request.rows.size());
    const fs::path folder = fs::u8path(request.folder);
    for (const PictureRow& row : request.rows) {
        const std::optional<std::string> plain = DownloadFileName(row.caption, row.kind, row.address, width);
        std::error_code error;
        if (row.kind != PictureKind::ColourPicture || !plain ||
            fs::symlink_status(folder / fs::u8path(*plain), error).type() != fs::file_type::regular)
            continue;
        std::string file = *plain;
        for (RecordColour& colour : record.colours) {
            if (colour.picture != row.address)
                continue;
            std::from_chars(row.caption.data(), row.caption.data() + row.caption.size(), colour.row);
            const std::string named = ColourPictureFileName(*plain, colour.name);
            if (nameColours && file == *plain && named != *plain &&
                fs::symlink_status(folder / fs::u8path(named), error).type() == fs::file_type::not_found) {
                fs::rename(folder / fs::u8path(*plain), folder / fs::u8path(named), error);
                if (!error)
                    file = named;
            }
            colour.file = file;
        }
    }
    QSaveFile out(QString::fromStdString((folder / kProductRecordFileName).string()));
    const std::string text = ProductRecordText(record);
    return out.open(QIODevice::WriteOnly) &&
           out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && out.commit();
}

} // namespace vorla
