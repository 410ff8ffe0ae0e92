#include "product_export.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace vorla {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The name of the colours' option where the page names no group.
constexpr const char* kColourOption = "颜色";

using Row = std::vector<std::string>;

class Table {
public:
    explicit Table(const std::vector<std::string>& columns) : m_columns(columns) {}
    // A row with the named cells set, the others empty.
    void add(const std::vector<std::pair<std::string_view, std::string>>& cells) {
        Row row(m_columns.size());
        for (const auto& [name, value] : cells) {
            const auto at = std::find(m_columns.begin(), m_columns.end(), name);
            if (at != m_columns.end())
                row[static_cast<std::size_t>(at - m_columns.begin())] = value;
        }
        m_rows.push_back(std::move(row));
    }
    std::string text(bool bom) const {
        std::string out = bom ? std::string(kBom) : std::string();
        line(out, m_columns);
        for (const Row& row : m_rows)
            line(out, row);
        return out;
    }

private:
    static void line(std::string& out, const Row& row) {
        for (std::size_t n = 0; n < row.size(); ++n)
            out += (n == 0 ? "" : ",") + CsvCell(row[n]);
        out += "\r\n";
    }
    const std::vector<std::string>& m_columns;
    std::vector<Row> m_rows;
};

std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

const char* kindName(PictureKind kind) {
    for (const auto& [entry, name] : kKindNames) {
        if (entry == kind)
            return name;
    }
    return "";
}

// The page's attributes as a description: one paragraph each, the page's text escaped.
std::string attributesHtml(const ProductRecord& record) {
    std::string html;
    for (const RecordAttribute& attribute : record.attributes)
        html += "<p>" + htmlEscaped(attribute.name) + ": " + htmlEscaped(attribute.value) + "</p>";
    return html;
}

std::string titleOf(const ExportProduct& product) {
    return product.record.title.empty() ? ProductHandle(product.record) : product.record.title;
}

// A picture as the import file names it: its address, or its file in the product folder (empty when it has none).
std::string pictureOf(const ExportProduct& product, PictureSource source, const std::string& address,
                      const std::string& file) {
    if (source == PictureSource::Web)
        return address;
    return file.empty() ? std::string() : product.folder + "/" + file;
}

std::vector<std::string> mainPictures(const ExportProduct& product, PictureSource source) {
    std::vector<std::string> pictures;
    for (const ExportPicture& row : product.pictures) {
        if (row.kind != PictureKind::MainPicture)
            continue;
        std::string picture = pictureOf(product, source, row.address, row.file);
        if (!picture.empty())
            pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::string colourPicture(const ExportProduct& product, PictureSource source, const RecordColour& colour) {
    return pictureOf(product, source, colour.picture, colour.file);
}

// The variants' price: the colour's own, else the product's single price; a range gives none.
std::string variantPrice(const ProductRecord& record, const RecordColour* colour) {
    if (colour != nullptr && !colour->price.empty())
        return colour->price;
    return record.price;
}

void shopifyProduct(Table& table, const ExportProduct& product, PictureSource source) {
    const ProductRecord& record = product.record;
    const std::string handle = ProductHandle(record);
    const std::vector<std::string> images = mainPictures(product, source);
    const RecordOption* second = record.options.empty() ? nullptr : &record.options.front();
    std::vector<std::vector<std::pair<std::string_view, std::string>>> variants;
    const std::string colourName = record.colourGroup.empty() ? kColourOption : record.colourGroup;
    if (record.colours.empty()) {
        variants.push_back({{"Option1 name", "Title"}, {"Option1 value", "Default Title"}, {"Price", record.price}});
    }
    for (const RecordColour& colour : record.colours) {
        const std::vector<std::string> values = second ? second->values : std::vector<std::string>{""};
        for (const std::string& value : values) {
            std::vector<std::pair<std::string_view, std::string>> cells = {
                {"Option1 name", colourName},
                {"Option1 value", colour.name},
                {"SKU", handle + "-" + std::to_string(variants.size() + 1)},
                {"Price", variantPrice(record, &colour)},
                {"Variant image URL", colourPicture(product, source, colour)}};
            if (second) {
                cells.emplace_back("Option2 name", second->name);
                cells.emplace_back("Option2 value", value);
            }
            variants.push_back(std::move(cells));
        }
    }
    for (std::size_t n = 0; n < std::max(variants.size(), images.size()); ++n) {
        std::vector<std::pair<std::string_view, std::string>> cells = {{"URL handle", handle}};
        if (n == 0) {
            cells.insert(cells.end(), {{"Title", titleOf(product)},
                                       {"Description", attributesHtml(record)},
                                       {"Vendor", record.shop},
                                       {"Published on online store", "FALSE"},
                                       {"Status", "draft"}});
        }
        if (n < variants.size())
            cells.insert(cells.end(), variants[n].begin(), variants[n].end());
        if (n < images.size()) {
            cells.emplace_back("Product image URL", images[n]);
            cells.emplace_back("Image position", std::to_string(n + 1));
            cells.emplace_back("Image alt text", titleOf(product));
        }
        table.add(cells);
    }
}

// WooCommerce separates the values of an attribute, and the pictures, by commas: a comma inside one is escaped.
std::string wooValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ',' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string wooList(const std::vector<std::string>& values) {
    std::string out;
    for (const std::string& value : values)
        out += (out.empty() ? "" : ", ") + wooValue(value);
    return out;
}

void wooProduct(Table& table, const ExportProduct& product, PictureSource source) {
    const ProductRecord& record = product.record;
    const std::string sku = ProductHandle(record);
    const std::string colourName = record.colourGroup.empty() ? kColourOption : record.colourGroup;
    std::vector<std::string> colourNames;
    for (const RecordColour& colour : record.colours)
        colourNames.push_back(colour.name);
    const bool variable = !record.colours.empty();
    std::vector<std::pair<std::string_view, std::string>> parent = {{"Type", variable ? "variable" : "simple"},
                                                                    {"SKU", sku},
                                                                    {"Name", titleOf(product)},
                                                                    {"Published", "-1"},
                                                                    {"Visibility in catalog", "visible"},
                                                                    {"Description", attributesHtml(record)},
                                                                    {"Images", wooList(mainPictures(product, source))}};
    if (!variable)
        parent.emplace_back("Regular price", record.price);
    if (variable) {
        parent.insert(parent.end(), {{"Attribute 1 name", colourName},
                                     {"Attribute 1 value(s)", wooList(colourNames)},
                                     {"Attribute 1 visible", "1"},
                                     {"Attribute 1 global", "0"}});
    }
    table.add(parent);
    for (std::size_t n = 0; n < record.colours.size(); ++n) {
        const RecordColour& colour = record.colours[n];
        const std::string picture = colourPicture(product, source, colour);
        table.add({{"Type", "variation"},
                   {"SKU", sku + "-" + std::to_string(n + 1)},
                   {"Name", titleOf(product) + " - " + colour.name},
                   {"Published", "1"},
                   {"Regular price", variantPrice(record, &colour)},
                   {"Images", picture.empty() ? std::string() : wooValue(picture)},
                   {"Parent", sku},
                   {"Attribute 1 name", colourName},
                   {"Attribute 1 value(s)", wooValue(colour.name)},
                   {"Attribute 1 global", "0"}});
    }
}

void pictureRows(Table& table, const ExportProduct& product) {
    for (const ExportPicture& row : product.pictures) {
        std::string colourName;
        for (const RecordColour& colour : product.record.colours) {
            if (row.kind == PictureKind::ColourPicture && colour.picture == row.address) {
                colourName = colour.name;
                break;
            }
        }
        table.add({{"product", titleOf(product)},
                   {"kind", kindName(row.kind)},
                   {"colour", colourName},
                   {"file", row.file.empty() ? std::string() : product.folder + "/" + row.file},
                   {"address", row.address}});
    }
}

// "-1", "12.50": a number, which a spreadsheet reads as one, never as a formula.
bool isNumber(std::string_view text) {
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dot == std::string_view::npos ? digits(text) : digits(text.substr(0, dot)) && digits(text.substr(dot + 1));
}

} // namespace

const std::vector<std::string>& ExportColumns(ExportFormat format) {
    static const std::vector<std::string> shopify = {"Title",
                                                     "URL handle",
                                                     "Description",
                                                     "Vendor",
                                                     "Published on online store",
                                                     "Status",
                                                     "SKU",
                                                     "Option1 name",
                                                     "Option1 value",
                                                     "Option2 name",
                                                     "Option2 value",
                                                     "Price",
                                                     "Product image URL",
                                                     "Image position",
                                                     "Image alt text",
                                                     "Variant image URL"};
    static const std::vector<std::string> woo = {"ID",
                                                 "Type",
                                                 "SKU",
                                                 "Name",
                                                 "Published",
                                                 "Visibility in catalog",
                                                 "Description",
                                                 "Regular price",
                                                 "Images",
                                                 "Parent",
                                                 "Attribute 1 name",
                                                 "Attribute 1 value(s)",
                                                 "Attribute 1 visible",
                                                 "Attribute 1 global"};
    static const std::vector<std::string> pictures = {"product", "kind", "colour", "file", "address"};
    switch (format) {
    case ExportFormat::Shopify:
        return shopify;
    case ExportFormat::WooCommerce:
        return woo;
    case ExportFormat::Pictures:
        break;
    }
    return pictures;
}

std::string CsvCell(std::string_view text) {
    std::string cell(text);
    if (!cell.empty() && !isNumber(cell) && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos)
        cell.insert(0, "'");
    const bool blankEnds = !cell.empty() && (cell.front() == ' ' || cell.back() == ' ');
    if (cell.find_first_of(",\"\r\n") == std::string::npos && !blankEnds)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ProductHandle(const ProductRecord& record) {
    std::string handle;
    for (char c : record.site + "-" + record.itemId) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = std::isalnum(byte) != 0 && byte < 0x80;
        const char next = kept ? static_cast<char>(std::tolower(byte)) : '-';
        if (next != '-' || (!handle.empty() && handle.back() != '-'))
            handle += next;
    }
    while (!handle.empty() && handle.back() == '-')
        handle.pop_back();
    return handle.empty() ? "product" : handle;
}

std::string ExportText(ExportFormat format, PictureSource pictures, const std::vector<ExportProduct>& products) {
    Table table(ExportColumns(format));
    for (const ExportProduct& product : products) {
        switch (format) {
        case ExportFormat::Shopify:
            shopifyProduct(table, product, pictures);
            break;
        case ExportFormat::WooCommerce:
            wooProduct(table, product, pictures);
            break;
        case ExportFormat::Pictures:
            pictureRows(table, product);
            break;
        }
    }
    return table.text(format != ExportFormat::Shopify);
}

} // namespace vorla
