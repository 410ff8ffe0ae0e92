#pragma once

#include "product_export.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vorla {

// What `vorla-cli export` is asked for.
struct ExportRequest {
    ExportFormat format = ExportFormat::Pictures;
    PictureSource pictures = PictureSource::Web;
    std::string output;               // the CSV file written
    std::vector<std::string> folders; // product folders of `get` (or of the window)
};

// The products of the folders, each from its product.json and manifest.json (a folder without product.json is
// exported from its manifest alone); a folder without a readable manifest is reported and left out.
std::vector<ExportProduct> ReadExportProducts(const std::vector<std::string>& folders, bool& allRead);

// `vorla-cli export`: writes the import file whole (a temporary file renamed into place). Returns the exit code:
// 0 done, 1 some folder could not be read (the others are written), 4 the file cannot be written.
int RunExportCommand(const ExportRequest& request, std::FILE* out);

} // namespace vorla
