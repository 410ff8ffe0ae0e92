#pragma once

#include "manifest.h"
#include "product_record.h"

#include <optional>
#include <string>

namespace vorla {

// The record in folder/product.json; nothing when it is missing or no record.
std::optional<ProductRecord> LoadProductRecord(const std::string& folder);

// Gives each colour of the record the row of its picture's address and, once downloaded, its file.
void AttachColourFiles(const Manifest& manifest, ProductRecord& record);

// Renames the downloaded colour pictures that still have their plain names ("05-颜色图.jpg") after the colour the
// record gives their address ("05-颜色图-白色.jpg"), never over a file that is there, and records the new names in
// the manifest. True when any was renamed.
bool NameColourFiles(const std::string& folder, Manifest& manifest, const ProductRecord& record);

} // namespace vorla
