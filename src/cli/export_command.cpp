#include "export_command.h"

#include "get_command.h"
#include "printable_text.h"
#include "product_record_file.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vorla {

std::vector<ExportProduct> ReadExportProducts(const std::vector<std::string>& folders, bool& allRead) {
    std::vector<ExportProduct> products;
    allRead = true;
    for (std::string folder : folders) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const ManifestFile manifest = ReadManifest(folder);
        if (manifest.state != ManifestFile::State::Read) {
            PrintError(folder + ": 没有可读的 " + kManifestFileName);
            allRead = false;
            continue;
        }
        const Manifest& listed = manifest.manifest;
        ExportProduct product{folder, LoadProductRecord(folder).value_or(ProductRecord{}), {}};
        ProductRecord& record = product.record;
        for (auto [field, fallback] :
             {std::pair{&record.address, &listed.address}, std::pair{&record.site, &listed.site},
              std::pair{&record.itemId, &listed.itemId}, std::pair{&record.title, &listed.title}}) {
            if (field->empty())
                *field = *fallback;
        }
        AttachColourFiles(listed, record);
        for (const ManifestRow& row : listed.rows) {
            const bool downloaded = row.status == ManifestRow::Status::Downloaded;
            product.pictures.push_back({row.kind, row.address, downloaded ? row.fileName : std::string()});
        }
        products.push_back(std::move(product));
    }
    return products;
}

int RunExportCommand(const ExportRequest& request, std::FILE* out) {
    bool allRead = true;
    const std::vector<ExportProduct> products = ReadExportProducts(request.folders, allRead);
    const fs::path output = fs::u8path(request.output);
    const std::string folder = output.has_parent_path() ? output.parent_path().string() : std::string(".");
    if (!SaveFolderFile(folder, output.filename().string(), ExportText(request.format, request.pictures, products))) {
        PrintError("无法写入 " + request.output);
        return kExitOutput;
    }
    std::fprintf(out, "已导出 %zu 个商品到 %s\n", products.size(), PrintableText(request.output).c_str());
    return allRead ? kExitDone : kExitFailed;
}

} // namespace vorla
