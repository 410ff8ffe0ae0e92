#pragma once

#include "picture_kind.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

// One colour (or other choice with a picture) of a product, as its page names it.
struct RecordColour {
    std::string name;
    std::string picture; // the address of its colour picture, as listed; empty: the page gives none
    std::string price;   // as the page writes it; empty: not given
    std::string sku;     // the page's id of it; empty: not given
    std::string file;    // its picture's file in the product folder, once downloaded; empty: none
    int row = 0;         // the number of its picture's row in the list; 0: not listed
};

// A choice without pictures (sizes, packings): its group's name and its values, in the page's order.
struct RecordOption {
    std::string name;
    std::vector<std::string> values;
};

struct RecordAttribute {
    std::string name;
    std::string value;
};

// What a product page states about its product, beside its pictures: only what the page writes, untranslated and
// unguessed. Any field may be empty.
struct ProductRecord {
    std::string address;
    std::string site; // the site's short name
    std::string itemId;
    std::string title;
    std::string currency;
    std::string price;    // a single price
    std::string lowPrice; // a range, where the page gives one
    std::string highPrice;
    std::string shop;
    std::string colourGroup; // the name of the colours' group ("颜色分类"); empty: not given
    std::vector<RecordColour> colours;
    std::vector<RecordOption> options;
    std::vector<RecordAttribute> attributes;

    // Whether the page stated anything of the product beyond where it is.
    bool statesAnything() const {
        return !title.empty() || !price.empty() || !lowPrice.empty() || !colours.empty() || !attributes.empty() ||
               !shop.empty();
    }
};

inline constexpr const char* kProductRecordFileName = "product.json";

// The words for the kinds of rows in the files Vorla writes (manifest.json, the list of pictures).
inline constexpr std::array<std::pair<PictureKind, const char*>, 4> kKindNames = {{
    {PictureKind::MainPicture, "main"},
    {PictureKind::ColourPicture, "colour"},
    {PictureKind::DescriptionPicture, "description"},
    {PictureKind::ProductVideo, "video"},
}};

// The record as product.json holds it (UTF-8 JSON, empty fields left out, attributes as an array in the page's
// order), and read back; nothing when the text is no such record.
std::string ProductRecordText(const ProductRecord& record);
std::optional<ProductRecord> ParseProductRecord(std::string_view text);

// A page's text as part of a file name: separators, the characters some file systems refuse (: * ? " < > |),
// control characters and broken UTF-8 become "_", blanks and dots at either end go, and at most maxCharacters
// characters stay. Empty when nothing usable is left.
std::string FileNameSafe(std::string_view text, std::size_t maxCharacters = 40);

// The name of a colour picture's file named by its colour: "05-颜色图.jpg" and "白色" give "05-颜色图-白色.jpg".
// The row number at its start keeps it unique. The file name as it is when the colour leaves nothing usable.
std::string ColourPictureFileName(const std::string& fileName, std::string_view colour);

} // namespace vorla
