#include "page_standards.h"

#include "html_start_tags.h"
#include "json_document.h"
#include "object_literal.h"
#include "page_address.h"
#include "picture_address.h"
#include "text_util.h"
#include "token_scanner.h"

#include <array>
#include <memory>
#include <optional>

namespace vorla {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// "Product", "schema:Product" or "https://schema.org/Product" for the type "Product".
bool isSchemaType(std::string_view type, std::string_view wanted) {
    if (!type.ends_with(wanted))
        return false;
    if (type.size() == wanted.size())
        return true;
    const char before = type[type.size() - wanted.size() - 1];
    return before == '/' || before == ':' || before == '#';
}

// A JSON-LD block: strict JSON, else a script literal (a trailing comma, a comment) with its array or object.
std::unique_ptr<JsonDocument> linkedData(std::string_view text) {
    text = text::trimBlank(text);
    auto strict = std::make_unique<JsonDocument>(text);
    if (strict->parsed())
        return strict;
    const std::string wrapped = "{\"\":" + std::string(text) + "}";
    std::optional<LiteralAsJson> literal = ReadObjectLiteral(wrapped, 0);
    if (!literal)
        return nullptr;
    auto read = std::make_unique<JsonDocument>(literal->json);
    return read->parsed() ? std::move(read) : nullptr;
}

void append(std::vector<std::string>& to, std::vector<std::string>&& from) {
    for (std::string& value : from)
        to.push_back(std::move(value));
}

constexpr std::array<std::string_view, 6> kProductImagePaths = {
    "image", "image[]", "image.contentUrl", "image[].contentUrl", "image.url", "image[].url"};
constexpr std::array<std::string_view, 2> kVideoPaths = {"contentUrl", "embedUrl"};

// What one JSON-LD block gives: a Product's pictures, a VideoObject's addresses (the content before the player).
void readLinkedData(std::string_view text, PageStandards::Found& found, std::vector<std::string>& videos) {
    std::unique_ptr<JsonDocument> data = linkedData(text);
    if (!data)
        return;
    for (auto& values : data->stringsOfObjects(
             "@type", [](std::string_view type) { return isSchemaType(type, "Product"); }, kProductImagePaths))
        append(found.productImages, std::move(values));
    for (auto& values : data->stringsOfObjects(
             "@type", [](std::string_view type) { return isSchemaType(type, "VideoObject"); }, kVideoPaths))
        append(videos, std::move(values));
}

// A <meta> element's name (its property, else its name: lower case, trimmed) and its content.
struct MetaValue {
    std::string name;
    const std::string* content;
};

// A script element of linked data (JSON-LD).
bool isLinkedData(const HtmlStartTag& tag) {
    const std::string* type = tag.name == "script" ? tag.attribute("type") : nullptr;
    return type && text::lowerAscii(text::trimBlank(*type)) == "application/ld+json";
}

std::optional<MetaValue> metaValueOf(const HtmlStartTag& tag) {
    const std::string* property = tag.attribute("property");
    if (!property)
        property = tag.attribute("name");
    const std::string* content = tag.attribute("content");
    if (!property || !content)
        return std::nullopt;
    return MetaValue{text::lowerAscii(text::trimBlank(*property)), content};
}

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (value == name)
            return true;
    }
    return false;
}

// A <source> that gives a video: by its type, or by the ending of its address.
bool isVideoSource(const HtmlStartTag& tag, std::string_view address) {
    if (const std::string* type = tag.attribute("type")) {
        const std::string lower = text::lowerAscii(*type);
        return lower.starts_with("video/") || lower.find("mpegurl") != std::string::npos;
    }
    std::string_view path = address.substr(0, address.find_first_of("?#"));
    for (std::string_view ending : {".mp4", ".m3u8", ".webm", ".mov"}) {
        if (path.size() >= ending.size() && text::equalsIgnoringCase(path.substr(path.size() - ending.size()), ending))
            return true;
    }
    return false;
}

PageStandards::Found readPage(std::string_view page) {
    PageStandards::Found found;
    std::vector<std::string> linkedVideos;
    std::vector<std::string> openGraphVideos;
    std::vector<std::string> elementVideos;
    ForEachStartTag(
        page,
        [&](const HtmlStartTag& tag) {
            if (isLinkedData(tag)) {
                readLinkedData(tag.rawText, found, linkedVideos);
            } else if (tag.name == "meta") {
                const std::optional<MetaValue> meta = metaValueOf(tag);
                if (!meta)
                    return true;
                const std::string& name = meta->name;
                const std::string* content = meta->content;
                if (isOneOf(name, {"og:image", "og:image:url", "og:image:secure_url"}))
                    found.openGraphImages.push_back(*content);
                else if (isOneOf(name, {"og:video", "og:video:url", "og:video:secure_url"}))
                    openGraphVideos.push_back(*content);
            } else if (tag.name == "video" || tag.name == "source") {
                for (const char* attribute : {"src", "data-src"}) {
                    const std::string* address = tag.attribute(attribute);
                    if (address && (tag.name == "video" || isVideoSource(tag, *address)))
                        elementVideos.push_back(*address);
                }
            }
            return true;
        },
        HtmlReading::Document);
    append(found.videos, std::move(linkedVideos));
    append(found.videos, std::move(openGraphVideos));
    append(found.videos, std::move(elementVideos));
    return found;
}

// The Products of a JSON-LD block: the block itself, the elements of an array, and those of its "@graph"; a block
// read as a literal stands in the field "" of its wrapper.
std::vector<JsonNode> linkedProducts(const JsonDocument& data) {
    std::vector<JsonNode> products;
    for (std::string_view path : {"", "[]", "@graph[]", ".", ".[]", ".@graph[]"}) {
        for (const JsonNode& node : data.root().nodes(path)) {
            if (isSchemaType(node.text("@type"), "Product") || isSchemaType(node.text("@type[]"), "Product"))
                products.push_back(node);
        }
    }
    return products;
}

void fillFrom(std::string& field, const JsonNode& node, std::initializer_list<std::string_view> paths) {
    for (std::string_view path : paths) {
        if (!field.empty())
            return;
        field = text::trimBlank(node.text(path));
    }
}

void fillFromProduct(const JsonNode& product, ProductRecord& record) {
    fillFrom(record.title, product, {"name"});
    fillFrom(record.itemId, product, {"sku", "productID"});
    fillFrom(record.price, product, {"offers.price", "offers[].price"});
    fillFrom(record.lowPrice, product, {"offers.lowPrice", "offers[].lowPrice"});
    fillFrom(record.highPrice, product, {"offers.highPrice", "offers[].highPrice"});
    fillFrom(record.currency, product, {"offers.priceCurrency", "offers[].priceCurrency"});
    fillFrom(record.shop, product, {"offers.seller.name", "offers[].seller.name"});
    if (!record.attributes.empty())
        return;
    for (const JsonNode& property : product.nodes("additionalProperty[]")) {
        RecordAttribute attribute{property.text("name"), property.text("value")};
        if (!attribute.name.empty())
            record.attributes.push_back(std::move(attribute));
    }
}

// The string in quotes around text[at], with the script's escapes of its slashes, colons and ampersands undone, or
// the empty text when there is none or it holds what no address holds.
std::string quotedAddressAround(std::string_view text, std::size_t at) {
    const std::size_t windowStart = at > kLongestAddressBytes ? at - kLongestAddressBytes : 0;
    const std::size_t back = text.substr(windowStart, at - windowStart).find_last_of("\"'");
    if (back == npos)
        return {};
    const std::size_t open = windowStart + back;
    const std::size_t ahead = text.substr(at, open + kLongestAddressBytes - at).find(text[open]);
    if (ahead == npos)
        return {};
    const std::size_t close = at + ahead;
    std::string value(text.substr(open + 1, close - open - 1));
    if (value.ends_with('\\')) // the escaped quote that closes it inside a script's string
        value.pop_back();
    text::replaceAll(value, "\\/", "/");
    text::replaceAll(value, "\\u002F", "/", true);
    text::replaceAll(value, "\\u003A", ":", true);
    text::replaceAll(value, "\\u0026", "&", true);
    text::replaceAll(value, "\\u003D", "=", true);
    if (value.find_first_of(" \t\r\n<>\"'\\") != std::string::npos)
        return {};
    return value;
}

} // namespace

std::string ScriptDataAddress(std::string_view text, std::initializer_list<std::string_view> extensions) {
    std::size_t first = npos;
    std::string address;
    for (std::string_view extension : extensions) {
        for (std::size_t at = text::find(text, extension); at != npos && at < first;
             at = text::find(text, extension, at + 1)) {
            const std::size_t end = at + extension.size();
            const char next = end < text.size() ? text[end] : '\0';
            if (next != '"' && next != '\'' && next != '?' && next != '#' && next != '\\' && next != '&')
                continue; // the path goes on: ".mp4" was no extension
            std::string candidate = quotedAddressAround(text, at);
            if (candidate.starts_with("//"))
                candidate.insert(0, "https:");
            if (candidate.starts_with("http://") || candidate.starts_with("https://")) {
                first = at;
                address = std::move(candidate);
                break;
            }
        }
    }
    return address;
}

PageStandards::PageStandards(std::string_view page, std::string_view pageAddress, SiteCode site)
    : m_page(page), m_pageAddress(pageAddress), m_site(site) {}

const PageStandards::Found& PageStandards::found() {
    if (!m_found)
        m_found = readPage(m_page);
    return *m_found;
}

bool PageStandards::listPictures(PictureListPort& list) {
    const Found& page = found();
    const std::vector<std::string>& pictures = page.productImages.empty() ? page.openGraphImages : page.productImages;
    bool offered = false;
    for (const std::string& reference : pictures) {
        const std::string resolved = ResolvePageReference(m_pageAddress, reference);
        if (resolved.empty())
            continue;
        std::string address = NormalisePictureAddress(resolved, m_site);
        if (text::isBlank(address))
            continue;
        AppendListedPicture(list, PictureKind::MainPicture, address);
        offered = true;
    }
    return offered;
}

std::string PageStandards::videoAddress() {
    for (const std::string& reference : found().videos) {
        std::string address = ResolvePageReference(m_pageAddress, reference);
        if (!address.empty())
            return address;
    }
    return ScriptDataAddress(m_page, {".m3u8", ".mp4"});
}

void FillStandardRecord(std::string_view page, ProductRecord& record) {
    std::string ogTitle, ogPrice, ogCurrency;
    ForEachStartTag(
        page,
        [&](const HtmlStartTag& tag) {
            if (isLinkedData(tag)) {
                if (std::unique_ptr<JsonDocument> data = linkedData(tag.rawText)) {
                    for (const JsonNode& product : linkedProducts(*data))
                        fillFromProduct(product, record);
                }
            } else if (tag.name == "meta") {
                const std::optional<MetaValue> meta = metaValueOf(tag);
                if (!meta)
                    return true;
                const std::string& name = meta->name;
                const std::string* content = meta->content;
                std::string* wanted = name == "og:title"                                               ? &ogTitle
                                      : isOneOf(name, {"product:price:amount", "og:price:amount"})     ? &ogPrice
                                      : isOneOf(name, {"product:price:currency", "og:price:currency"}) ? &ogCurrency
                                                                                                       : nullptr;
                if (wanted && wanted->empty())
                    *wanted = text::trimBlank(*content);
            }
            return true;
        },
        HtmlReading::Document);
    if (record.title.empty())
        record.title = ogTitle;
    if (record.price.empty() && record.lowPrice.empty())
        record.price = ogPrice;
    if (record.currency.empty())
        record.currency = ogCurrency;
}

} // namespace vorla
