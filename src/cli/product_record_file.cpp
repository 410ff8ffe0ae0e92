#include "product_record_file.h"

#include "picture_file_name.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace vorla {

namespace {

const RecordColour* colourOf(const ProductRecord& record, const std::string& address) {
    for (const RecordColour& colour : record.colours) {
        if (!colour.picture.empty() && colour.picture == address)
            return &colour;
    }
    return nullptr;
}

} // namespace

std::optional<ProductRecord> LoadProductRecord(const std::string& folder) {
    std::ifstream in(fs::u8path(folder) / kProductRecordFileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return ParseProductRecord(text);
}

void AttachColourFiles(const Manifest& manifest, ProductRecord& record) {
    for (RecordColour& colour : record.colours) {
        colour.file.clear();
        colour.row = 0;
        for (const ManifestRow& row : manifest.rows) {
            if (row.kind != PictureKind::ColourPicture || row.address != colour.picture)
                continue;
            colour.row = row.number;
            if (row.status == ManifestRow::Status::Downloaded)
                colour.file = row.fileName;
            break;
        }
    }
}

bool NameColourFiles(const std::string& folder, Manifest& manifest, const ProductRecord& record) {
    const int width = DecimalDigits(manifest.rows.size());
    bool renamed = false;
    for (ManifestRow& row : manifest.rows) {
        if (row.kind != PictureKind::ColourPicture || row.status != ManifestRow::Status::Downloaded)
            continue;
        const RecordColour* colour = colourOf(record, row.address);
        const std::optional<std::string> plain =
            DownloadFileName(std::to_string(row.number), row.kind, row.address, width);
        if (colour == nullptr || !plain || row.fileName != *plain)
            continue;
        const std::string named = ColourPictureFileName(*plain, colour->name);
        const fs::path to = fs::u8path(folder) / fs::u8path(named);
        std::error_code error;
        if (named == *plain || !IsPlainFileName(named) ||
            fs::symlink_status(to, error).type() != fs::file_type::not_found)
            continue;
        fs::rename(fs::u8path(folder) / fs::u8path(*plain), to, error);
        if (!error) {
            row.fileName = named;
            renamed = true;
        }
    }
    return renamed;
}

} // namespace vorla
