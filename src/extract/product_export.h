#pragma once

#include "product_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The import files a shop takes, made from the products' records and manifests.
enum class ExportFormat {
    Shopify,     // Shopify's product CSV: one row per variant and per further picture, grouped by URL handle
    WooCommerce, // WooCommerce's product CSV: a variable product and its variations, with attribute columns
    Pictures,    // our own: one row per picture (product, kind, colour, file, address)
};

// Where the pictures of an import file are: at their addresses on the web, or the files in the product folder.
enum class PictureSource { Web, Files };

// A listed picture of a product: its kind, address and, once downloaded, its file in the product's folder.
struct ExportPicture {
    PictureKind kind = PictureKind::DescriptionPicture;
    std::string address;
    std::string file; // empty: not downloaded
};

// One product as the export reads it: from its folder (command line) or the window's list.
struct ExportProduct {
    std::string folder; // as given; a picture's file is written as folder/name
    ProductRecord record;
    std::vector<ExportPicture> pictures; // in the list's order
};

// The file's text: CSV as RFC 4180 writes it (CRLF, fields in double quotes where they need them), UTF-8, with a BOM
// for WooCommerce and our own (the spreadsheets that open them take UTF-8 only so), without one for Shopify. Every
// cell that a spreadsheet would read as a formula (one that begins with =, +, -, @, a tab or a carriage return)
// begins with "'" instead. Prices are as the pages state them.
std::string ExportText(ExportFormat format, PictureSource pictures, const std::vector<ExportProduct>& products);

// The columns of each format, in the order written.
const std::vector<std::string>& ExportColumns(ExportFormat format);

// A cell of a CSV row, quoted where it must be, and disarmed where it would be a formula.
std::string CsvCell(std::string_view text);

// The product's handle for a shop: its site and item id in lower-case letters, digits and "-".
std::string ProductHandle(const ProductRecord& record);

} // namespace vorla
