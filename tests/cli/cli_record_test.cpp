// The product record on the command line: `get` writes product.json beside the manifest (the colour pictures named
// by their colours when asked), and `export` writes the shops' import files and our list of pictures from the
// folders. The files are read back by a strict CSV reader and compared with the golden files of
// tests/fixtures/exports/ (VORLA_UPDATE_GOLDEN=1 writes them anew).
#include "cli_get_support.h"
#include "cli_process.h"
#include "export_command.h"
#include "picture_file_name.h"
#include "product_extraction.h"
#include "product_record_file.h"
#include "shop_web.h"
#include "site_table.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

const fs::path kRecordsDir = fs::path(VORLA_FIXTURES_DIR) / "records";
const fs::path kGoldenDir = fs::path(VORLA_FIXTURES_DIR) / "exports";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A CSV text read as RFC 4180 defines it, refusing anything else: a quote inside an unquoted field, text after a
// closing quote, a line that ends other than in CRLF, a row of another width than the header. Nothing when the
// text breaks a rule.
std::optional<std::vector<std::vector<std::string>>> strictCsv(std::string_view text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '"') {
            for (++at;; ++at) {
                if (at >= text.size())
                    return std::nullopt;
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += text[at];
            }
        } else {
            while (at < text.size() && text[at] != ',' && text[at] != '\r') {
                if (text[at] == '"' || text[at] == '\n')
                    return std::nullopt;
                field += text[at++];
            }
        }
        rows.back().push_back(std::move(field));
        field.clear();
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (text.substr(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        if (at < text.size())
            rows.emplace_back();
    }
    for (const auto& row : rows) {
        if (row.size() != rows.front().size())
            return std::nullopt;
    }
    return rows;
}

// The columns each platform documents for its product CSV (those our files may use), and those it requires.
const std::set<std::string> kShopifyDocumented = {"Title",
                                                  "URL handle",
                                                  "Description",
                                                  "Vendor",
                                                  "Product category",
                                                  "Type",
                                                  "Tags",
                                                  "Published on online store",
                                                  "Status",
                                                  "SKU",
                                                  "Barcode",
                                                  "Option1 name",
                                                  "Option1 value",
                                                  "Option2 name",
                                                  "Option2 value",
                                                  "Option3 name",
                                                  "Option3 value",
                                                  "Price",
                                                  "Compare-at price",
                                                  "Cost per item",
                                                  "Charge tax",
                                                  "Inventory tracker",
                                                  "Inventory quantity",
                                                  "Continue selling when out of stock",
                                                  "Weight value (grams)",
                                                  "Weight unit for display",
                                                  "Requires shipping",
                                                  "Fulfillment service",
                                                  "Product image URL",
                                                  "Image position",
                                                  "Image alt text",
                                                  "Variant image URL",
                                                  "Gift card",
                                                  "SEO title",
                                                  "SEO description"};
const std::set<std::string> kWooDocumented = {"ID",
                                              "Type",
                                              "SKU",
                                              "Name",
                                              "Published",
                                              "Is featured?",
                                              "Visibility in catalog",
                                              "Short description",
                                              "Description",
                                              "Date sale price starts",
                                              "Date sale price ends",
                                              "Tax status",
                                              "Tax class",
                                              "In stock?",
                                              "Stock",
                                              "Backorders allowed?",
                                              "Sold individually?",
                                              "Weight (kg)",
                                              "Length (cm)",
                                              "Width (cm)",
                                              "Height (cm)",
                                              "Allow customer reviews?",
                                              "Purchase note",
                                              "Sale price",
                                              "Regular price",
                                              "Categories",
                                              "Tags",
                                              "Shipping class",
                                              "Images",
                                              "Download limit",
                                              "Download expiry days",
                                              "Parent",
                                              "Grouped products",
                                              "Upsells",
                                              "Cross-sells",
                                              "External URL",
                                              "Button text",
                                              "Position",
                                              "Attribute 1 name",
                                              "Attribute 1 value(s)",
                                              "Attribute 1 visible",
                                              "Attribute 1 global",
                                              "Attribute 1 default"};

struct Checked {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};

// The file read strictly, with its BOM where the format has one, its header within the documented set; no cell
// may begin as a formula does.
Checked checkedExport(const std::string& text, ExportFormat format) {
    Checked checked;
    const bool bom = format != ExportFormat::Shopify;
    EXPECT_EQ(text.starts_with(kBom), bom);
    const auto rows = strictCsv(bom && text.starts_with(kBom) ? std::string_view(text).substr(kBom.size()) : text);
    EXPECT_TRUE(rows) << "no strict CSV:\n" << text;
    if (!rows)
        return checked;
    checked.header = rows->front();
    const std::set<std::string>* documented = format == ExportFormat::Shopify       ? &kShopifyDocumented
                                              : format == ExportFormat::WooCommerce ? &kWooDocumented
                                                                                    : nullptr;
    for (const std::string& column : checked.header) {
        if (documented) {
            EXPECT_TRUE(documented->contains(column)) << column;
        }
    }
    for (std::size_t n = 1; n < rows->size(); ++n) {
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < checked.header.size(); ++c) {
            const std::string& cell = (*rows)[n][c];
            EXPECT_TRUE(cell.empty() || cell == "-1" ||
                        std::string_view("=+-@\t\r").find(cell.front()) == std::string_view::npos)
                << checked.header[c] << ": " << cell;
            row[checked.header[c]] = cell;
        }
        checked.rows.push_back(std::move(row));
    }
    return checked;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string addressOf(const std::string& fixture) {
    return ParseProductRecord(readText(kRecordsDir / fixture / "product.json"))->address;
}

// The fixture's page on the web, with a picture at the address of every row it lists; the rows' addresses.
// The record pages stand for their layouts alone: no description document is served for them, so every product
// is listed without its description, a partial result (exit code 1) that still writes its pictures and record.
constexpr int kPartial = 1;

std::vector<std::string> serveRecordPage(LocalWeb& web, const std::string& fixture) {
    const std::string address = addressOf(fixture);
    web.serveFile(address, kRecordsDir / fixture / "page.html");
    CookieJar jar;
    const ProductExtraction listed = ExtractProduct(address, RecogniseSite(address), true, false, web.transport(), jar);
    std::vector<std::string> rows;
    for (const PictureRow& row : listed.list.rows()) {
        web.serverFor(row.address).serveBytes(pathOf(row.address), encodedPicture(20, 10, ".jpg"), "image/jpeg");
        rows.push_back(row.address);
    }
    return rows;
}

class CliRecord : public ::testing::Test {
protected:
    LocalWeb web;
    TempFolder temp;
    fs::path out() const { return temp.path() / "out"; }
};

// Every colour stands beside the file of its picture, in product.json, in the manifest and in the list of
// pictures; names from the page (a path, quotes and a comma, a formula's "@") stay inside the folder and out of
// the cells' formulas.
TEST_F(CliRecord, ColourPicturesNamedByTheirColoursStayInTheFolder) {
    serveRecordPage(web, "taobao-2025");
    CliProcess cli(getArguments({"--name-colours", addressOf("taobao-2025")}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), kPartial) << cli.out() << cli.err();

    const fs::path folder = out() / "taobao-812345678901";
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(out()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, std::set<std::string>{"taobao-812345678901"});
    const std::optional<ProductRecord> record = LoadProductRecord(folder.string());
    ASSERT_TRUE(record);
    std::vector<std::string> files;
    for (const RecordColour& colour : record->colours)
        files.push_back(colour.file);
    EXPECT_EQ(files,
              (std::vector<std::string>{"3-颜色图-_.._雾蓝.jpg", "4-颜色图-米白, _哑光_.jpg", "5-颜色图-@墨黑.jpg"}));
    const json manifest = manifestOf(folder);
    for (std::size_t n = 0; n < files.size(); ++n) {
        EXPECT_TRUE(fs::is_regular_file(folder / fs::u8path(files[n]))) << files[n];
        EXPECT_EQ(manifest["rows"][n + 2]["file"], files[n]);
    }
    EXPECT_EQ(pictureFiles(folder), (std::set<std::string>{"1-主图.jpg", "2-主图.jpg", files[0], files[1], files[2]}));

    CliProcess exported({"export", "--format", "csv", "pictures.csv", folder.string()}, web.transport(), temp.path());
    ASSERT_EQ(exported.wait(), 0) << exported.err();
    const Checked list = checkedExport(readText(temp.path() / "pictures.csv"), ExportFormat::Pictures);
    ASSERT_EQ(list.rows.size(), 5u);
    const std::vector<std::string> cells = {"../../雾蓝", "米白, \"哑光\"", "'@墨黑"};
    for (std::size_t n = 0; n < files.size(); ++n) {
        EXPECT_EQ(list.rows[n + 2].at("kind"), "colour");
        EXPECT_EQ(list.rows[n + 2].at("colour"), cells[n]);
        EXPECT_EQ(list.rows[n + 2].at("file"), folder.string() + "/" + files[n]);
    }
    EXPECT_EQ(list.rows[0].at("product"), "手工陶瓷马克杯 =SUM(A1) 带盖");
    EXPECT_EQ(list.rows[0].at("colour"), "");
}

// Without the option the pictures keep their names; the record names their files, and a rerun keeps it.
TEST_F(CliRecord, RecordBesideTheManifestWithThePlainNames) {
    serveRecordPage(web, "tmall-2025");
    for (int run = 0; run < 2; ++run) {
        CliProcess cli(getArguments({addressOf("tmall-2025")}), web.transport(), temp.path());
        ASSERT_EQ(cli.wait(), kPartial) << cli.out() << cli.err();
    }
    const std::optional<ProductRecord> record = LoadProductRecord((out() / "tmall-700100200300").string());
    ASSERT_TRUE(record);
    ASSERT_EQ(record->colours.size(), 2u);
    EXPECT_EQ(record->colours[0].file, "2-颜色图.jpg");
    EXPECT_EQ(record->colours[1].file, "3-颜色图.jpg");
    EXPECT_EQ(record->colours[1].row, 3);
    EXPECT_EQ(record->price, "199");
    EXPECT_EQ(record->attributes.size(), 3u);
}

// The three exports of one product of each fixture site, against their golden files.
TEST_F(CliRecord, ExportsOfEachSiteMatchTheirGoldenFiles) {
    const bool update = std::getenv("VORLA_UPDATE_GOLDEN") != nullptr;
    std::vector<std::string> fixtures;
    for (const auto& entry : fs::directory_iterator(kRecordsDir)) {
        if (entry.is_directory())
            fixtures.push_back(entry.path().filename().string());
    }
    std::sort(fixtures.begin(), fixtures.end());
    for (const std::string& fixture : fixtures) {
        serveRecordPage(web, fixture);
        CliProcess cli(getArguments({"--name", fixture, addressOf(fixture)}), web.transport(), temp.path());
        ASSERT_EQ(cli.wait(), kPartial) << fixture << cli.out() << cli.err();
        bool allRead = false;
        std::vector<ExportProduct> products = ReadExportProducts({(out() / fixture).string()}, allRead);
        ASSERT_TRUE(allRead);
        products.front().folder = fixture; // the golden files name the folder as a user would give it
        for (auto [format, name] :
             {std::pair{ExportFormat::Shopify, "shopify"}, std::pair{ExportFormat::WooCommerce, "woocommerce"},
              std::pair{ExportFormat::Pictures, "csv"}}) {
            for (auto [source, sourceName] :
                 {std::pair{PictureSource::Web, "web"}, std::pair{PictureSource::Files, "files"}}) {
                if (format == ExportFormat::Pictures && source == PictureSource::Files)
                    continue;
                const std::string text = ExportText(format, source, products);
                checkedExport(text, format);
                const fs::path golden = kGoldenDir / (fixture + "-" + name + "-" + sourceName + ".csv");
                if (update) {
                    fs::create_directories(kGoldenDir);
                    writeFile(golden, text);
                }
                EXPECT_EQ(text, readText(golden)) << golden;
            }
        }
    }
}

TEST(CsvCell, QuotesWhatMustBeQuotedAndDisarmsFormulas) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"=1+2", "'=1+2"},
        {"+86 10", "'+86 10"},
        {"-2", "-2"},
        {"-1.5", "-1.5"},
        {"-1-1", "'-1-1"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
        {" lead", "\" lead\""},
        {"", ""}};
    for (const auto& [text, cell] : cases)
        EXPECT_EQ(CsvCell(text), cell) << text;
}

TEST(ProductHandle, OnlyLettersDigitsAndDashes) {
    ProductRecord record;
    record.site = "tmall";
    record.itemId = "../7001 =x";
    EXPECT_EQ(ProductHandle(record), "tmall-7001-x");
    record.site.clear();
    record.itemId = "雾蓝";
    EXPECT_EQ(ProductHandle(record), "product");
}

TEST(ColourPictureFileName, SafeAndBesideTheNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"白色", "05-颜色图-白色.jpg"},
        {"../../etc/passwd", "05-颜色图-_.._etc_passwd.jpg"},
        {"a\\b:c*d?e\"f<g>h|i", "05-颜色图-a_b_c_d_e_f_g_h_i.jpg"},
        {"..", "05-颜色图.jpg"},
        {"  ", "05-颜色图.jpg"},
        {"\x01\xff", "05-颜色图-__.jpg"},
        {std::string(100, 'x'), "05-颜色图-" + std::string(40, 'x') + ".jpg"}};
    for (const auto& [colour, name] : cases) {
        EXPECT_EQ(ColourPictureFileName("05-颜色图.jpg", colour), name) << colour;
        EXPECT_TRUE(IsPlainFileName(ColourPictureFileName("05-颜色图.jpg", colour)));
    }
}

} // namespace
