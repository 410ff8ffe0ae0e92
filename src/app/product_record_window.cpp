#include "product_record_window.h"

#include "picture_file_name.h"

#include <QSaveFile>
#include <QString>

#include <charconv>
#include <filesystem>

namespace fs = std::filesystem;

namespace vorla {

namespace {

// A colour's file from a record: a name inside the folder, nothing else.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool saveText(const std::string& file, const std::string& text) {
    QSaveFile out(QString::fromStdString(file));
    return out.open(QIODevice::WriteOnly) &&
           out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && out.commit();
}

} // namespace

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

bool WriteWindowExport(const std::string& file, ExportFormat format, const std::string& folder, const PictureList& list,
                       ProductRecord record) {
    ExportProduct product{folder, std::move(record), {}};
    const int width = DecimalDigits(list.rows().size());
    for (const PictureRow& row : list.rows()) {
        std::string saved = DownloadFileName(row.caption, row.kind, row.address, width).value_or("");
        for (const RecordColour& colour : product.record.colours) {
            if (row.kind == PictureKind::ColourPicture && colour.picture == row.address && !colour.file.empty())
                saved = colour.file;
        }
        std::error_code error;
        if (saved.empty() || !IsPlainName(saved) ||
            fs::symlink_status(fs::u8path(folder) / fs::u8path(saved), error).type() != fs::file_type::regular)
            saved.clear();
        for (RecordColour& colour : product.record.colours) {
            if (row.kind == PictureKind::ColourPicture && colour.picture == row.address)
                colour.file = saved;
        }
        product.pictures.push_back({row.kind, row.address, saved});
    }
    return saveText(file, ExportText(format, PictureSource::Web, {product}));
}

} // namespace vorla
