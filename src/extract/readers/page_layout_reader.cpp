#include "page_layout_reader.h"

#include "description_address.h"
#include "html_start_tags.h"
#include "internal_address.h"
#include "json_locator.h"
#include "object_literal.h"
#include "picture_address.h"
#include "text_util.h"
#include "token_scanner.h"

#include <algorithm>
#include <cctype>

namespace vorla {

namespace {

constexpr std::size_t npos = std::string_view::npos;

PictureKind kindOf(LayoutSection section) {
    switch (section) {
    case LayoutSection::Gallery:
        return PictureKind::MainPicture;
    case LayoutSection::Colour:
        return PictureKind::ColourPicture;
    default:
        return PictureKind::DescriptionPicture;
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// ".../s-l500.jpg" -> ".../s-l1600.jpg"
void largestEbayPicture(std::string& address) {
    std::size_t name = address.rfind('/');
    name = name == npos ? 0 : name + 1;
    std::size_t dot = address.find('.', name);
    if (address.compare(name, 3, "s-l") != 0 || dot == npos ||
        !allDigits(std::string_view(address).substr(name + 3, dot - name - 3)))
        return;
    address.replace(name + 3, dot - name - 3, "1600");
}

std::string_view trimQuotes(std::string_view value) {
    value = text::trimBlank(value);
    for (std::string_view quote : {"&quot;", "\"", "'"}) {
        if (value.size() >= 2 * quote.size() && value.starts_with(quote) && value.ends_with(quote))
            return value.substr(quote.size(), value.size() - 2 * quote.size());
    }
    return value;
}

void applyFixUp(std::string& value, LayoutFixUp fixUp) {
    switch (fixUp) {
    case LayoutFixUp::LargestEbayPicture:
        largestEbayPicture(value);
        break;
    case LayoutFixUp::StripSizeSuffix:
        StripSizedCopySuffix(value);
        break;
    default:
        break;
    }
}

// The part of the text a rule reads: the whole text, or what lies between its section's start and end (empty
// when the section is missing or never closes).
std::optional<std::string_view> ruleSection(const LayoutRule& rule, std::string_view text) {
    if (rule.sectionStart == kWholeText)
        return text;
    std::size_t start = text::find(text, rule.sectionStart);
    if (start == npos)
        return std::nullopt;
    text.remove_prefix(start + rule.sectionStart.size());
    std::size_t end = rule.sectionEnd.empty() ? npos : text::find(text, rule.sectionEnd);
    if (end == npos)
        return std::nullopt;
    return text.substr(0, end);
}

// Every token of a text rule, or only the first.
std::vector<std::string> cutTokens(const LayoutRule& rule, std::string_view text, bool firstOnly) {
    std::vector<std::string> values;
    if (rule.startToken.empty() || rule.endToken.empty())
        return values;
    for (std::size_t at = text::find(text, rule.startToken); at != npos; at = text::find(text, rule.startToken, at)) {
        std::size_t valueStart = rule.valueFromStartToken ? at : at + rule.startToken.size();
        at += rule.startToken.size();
        std::size_t end = text::find(text, rule.endToken, at);
        if (end == npos)
            break;
        values.emplace_back(text.substr(valueStart, end - valueStart));
        if (firstOnly)
            break;
    }
    return values;
}

// The tag rule's values (or only the first); with an id, the page is read tag by tag only when the id occurs in it.
std::vector<std::string> tagValues(const LayoutTag& wanted, std::string_view text, bool firstOnly) {
    std::vector<std::string> values;
    if (!wanted.id.empty() && !text::contains(text, wanted.id))
        return values;
    ForEachStartTag(
        text,
        [&](const HtmlStartTag& tag) {
            if (!wanted.name.empty() && tag.name != wanted.name)
                return true;
            if (!wanted.id.empty()) {
                const std::string* id = tag.attribute("id");
                if (id == nullptr || *id != wanted.id)
                    return true;
            }
            const std::string* value = tag.attribute(wanted.attribute);
            if (value != nullptr)
                values.push_back(*value);
            return wanted.id.empty() && !(firstOnly && value != nullptr);
        },
        HtmlReading::Document);
    return values;
}

// An address with a scheme of its own other than http or https (file:, javascript:, data:, …): never a picture
// or a document the job may list.
bool nonWebAddress(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon > address.find_first_of("/?#"))
        return false;
    const std::string_view scheme = address.substr(0, colon);
    return !text::equalsIgnoringCase(scheme, "http") && !text::equalsIgnoringCase(scheme, "https");
}

// Script data that is no strict JSON, read as the object literal it is; nullptr when it is none either.
std::unique_ptr<JsonDocument> literalDocument(std::string_view text, std::size_t start) {
    std::optional<LiteralAsJson> literal = ReadObjectLiteral(text, start);
    if (!literal)
        return nullptr;
    // Room for the parser to read past the end, so that it parses the text where it stands.
    const std::size_t size = literal->json.size();
    literal->json.append(kJsonPadding, ' ');
    auto document = std::make_unique<JsonDocument>(std::string_view(literal->json).substr(0, size), kJsonPadding);
    return document->parsed() ? std::move(document) : nullptr;
}

bool keepsRecord(const RecordPaths& paths) {
    return !paths.title.empty() || !paths.itemId.empty() || !paths.groups.empty() || !paths.price.empty();
}

// The layout's first Colour rule, through which the colours' pictures are read as they are listed.
LayoutRule colourRule(const PageLayout& layout) {
    for (const LayoutRule& rule : layout.rules) {
        if (rule.section == LayoutSection::Colour)
            return rule;
    }
    return {.section = LayoutSection::Colour};
}

void readChoices(const JsonNode& root, const PageLayout& layout, SiteCode site, ProductRecord& record) {
    const RecordPaths& paths = layout.record;
    if (paths.groups.empty())
        return;
    const LayoutRule pictures = colourRule(layout);
    for (const JsonNode& group : root.nodes(paths.groups)) {
        const std::vector<JsonNode> values = group.nodes(paths.values);
        const bool withPictures = record.colours.empty() && !paths.valuePicture.empty() &&
                                  std::any_of(values.begin(), values.end(),
                                              [&](const JsonNode& v) { return !v.text(paths.valuePicture).empty(); });
        if (withPictures) {
            record.colourGroup = group.text(paths.groupName);
            for (const JsonNode& value : values) {
                RecordColour colour;
                colour.name = value.text(paths.valueName);
                const std::string raw = value.text(paths.valuePicture);
                colour.picture = raw.empty() ? std::string() : LayoutPictureAddress(raw, pictures, site);
                if (!paths.valuePrice.empty())
                    colour.price = value.text(paths.valuePrice);
                if (!paths.valueId.empty())
                    colour.sku = value.text(paths.valueId);
                record.colours.push_back(std::move(colour));
            }
            continue;
        }
        RecordOption option{group.text(paths.groupName), {}};
        for (const JsonNode& value : values)
            option.values.push_back(value.text(paths.valueName));
        if (!option.values.empty())
            record.options.push_back(std::move(option));
    }
}

// Whether the id stands as a whole among the ids of the text ("1627207:28320;20509:28314" holds "28320").
bool namesId(std::string_view ids, std::string_view id) {
    for (std::size_t at = ids.find(id); at != npos; at = ids.find(id, at + 1)) {
        const bool startsHere = at == 0 || std::string_view(":;,").find(ids[at - 1]) != npos;
        const std::size_t end = at + id.size();
        if (startsHere && (end == ids.size() || std::string_view(":;,").find(ids[end]) != npos))
            return true;
    }
    return false;
}

// The colours without a price of their own get the price their SKUs agree on.
void readSkuPrices(const JsonNode& root, const RecordPaths& paths, ProductRecord& record) {
    if (paths.skus.empty() || paths.skuValues.empty())
        return;
    std::vector<std::pair<std::string, std::string>> skus; // the values' ids, the price
    const std::vector<JsonNode> keyed = paths.skuPrices.empty() ? std::vector<JsonNode>() : root.nodes(paths.skuPrices);
    for (const JsonNode& sku : root.nodes(paths.skus)) {
        std::string price = paths.skuPrice.empty() ? std::string() : sku.text(paths.skuPrice);
        const std::string key = paths.skuKey.empty() ? std::string() : sku.text(paths.skuKey);
        if (price.empty() && !keyed.empty() && !key.empty() && key.find('.') == std::string::npos)
            price = keyed.front().text(key + "." + std::string(paths.keyedPrice));
        if (!price.empty())
            skus.emplace_back(sku.text(paths.skuValues), price);
    }
    for (RecordColour& colour : record.colours) {
        if (!colour.price.empty() || colour.sku.empty())
            continue;
        std::optional<std::string> agreed;
        bool differ = false;
        for (const auto& [ids, price] : skus) {
            if (!namesId(ids, colour.sku))
                continue;
            differ = differ || (agreed && *agreed != price);
            agreed = price;
        }
        if (agreed && !differ)
            colour.price = text::trimBlank(*agreed);
    }
}

void readAttributes(const JsonNode& root, const RecordPaths& paths, ProductRecord& record) {
    if (paths.attributes.empty())
        return;
    for (const JsonNode& attribute : root.nodes(paths.attributes)) {
        RecordAttribute read{attribute.text(paths.attributeName), attribute.text(paths.attributeValue)};
        if (!read.name.empty() || !read.value.empty())
            record.attributes.push_back(std::move(read));
    }
}

// Where a path is given and the record has nothing yet.
void fill(std::string& field, const JsonNode& root, std::string_view path) {
    if (field.empty() && !path.empty())
        field = text::trimBlank(root.text(path));
}

} // namespace

std::string LayoutPictureAddress(std::string_view raw, const LayoutRule& rule, SiteCode site) {
    if (rule.fixUp == LayoutFixUp::TrimQuotes)
        raw = trimQuotes(raw);
    // What the normaliser keeps ends at the first "?" or ")": longer stretches are no address (as in the scanner).
    if (std::min({raw.find('?'), raw.find(')'), raw.size()}) > kLongestAddressBytes)
        return {};
    std::string address = NormalisePictureAddress(raw, site);
    if (rule.mode == ScanMode::NormaliseAndCut)
        address.resize(CutAtLastUnderscore(address).size());
    applyFixUp(address, rule.fixUp);
    if (text::isBlank(address) || nonWebAddress(rule.prefix + address))
        return {};
    return rule.prefix + address;
}

PageLayoutReader::PageLayoutReader(std::string_view page, SiteCode site)
    : m_page(page), m_site(site), m_layouts(PageLayouts(site)), m_objectValues(m_layouts.size()),
      m_recordObjects(m_layouts.size()), m_parsed(m_layouts.size(), false) {}

PageLayoutReader::~PageLayoutReader() = default;

// An object that is the last thing its script assigns ends at the last "}" before "</script>"; the parser confirms
// such a guess, since it refuses any text after the object. Otherwise the scanner finds the object's end. An object
// that is no strict JSON (names or numbers as keys, single quotes, comments) is read as a literal, which finds its
// own end: a strict object costs no more than before.
std::unique_ptr<JsonDocument> PageLayoutReader::parseObject(std::size_t layout) const {
    const std::size_t start = JsonObjectStart(m_page, m_layouts[layout].json);
    if (start == npos)
        return nullptr;
    const std::size_t scriptEnd = text::find(m_page, "</script>", start);
    const std::size_t lastBrace = scriptEnd == npos ? npos : m_page.rfind('}', scriptEnd);
    const bool guessed = lastBrace != npos && lastBrace > start;
    if (guessed) {
        // The page goes on after the object: the parser may read there instead of copying the object.
        auto guess =
            std::make_unique<JsonDocument>(m_page.substr(start, lastBrace + 1 - start), m_page.size() - lastBrace - 1);
        if (guess->parsed())
            return guess;
    }
    std::string_view object = BalancedObject(m_page, start);
    // An object that spans the guess is the text the parser has just refused: it is no strict JSON.
    const bool wasGuessed = guessed && object.size() == lastBrace + 1 - start;
    if (!object.empty() && !wasGuessed) {
        auto strict = std::make_unique<JsonDocument>(object, m_page.size() - start - object.size());
        if (strict->parsed())
            return strict;
    }
    return literalDocument(m_page, start);
}

// The paths of all the layout's rules are read in one walk: on a large object, looking the fields they share up
// once for each path would cost about half as much again as parsing it.
const std::vector<std::vector<std::string>>& PageLayoutReader::objectValues(std::size_t layout) {
    std::optional<std::vector<std::vector<std::string>>>& values = m_objectValues[layout];
    if (values)
        return *values;
    const std::vector<LayoutRule>& rules = m_layouts[layout].rules;
    std::vector<std::string_view> paths;
    for (const LayoutRule& rule : rules)
        paths.push_back(rule.path);
    std::unique_ptr<JsonDocument> document = parseObject(layout);
    values = document ? document->strings(paths) : std::vector<std::vector<std::string>>(rules.size());
    m_parsed[layout] = true;
    if (keepsRecord(m_layouts[layout].record))
        m_recordObjects[layout] = std::move(document);
    return *values;
}

std::vector<std::string> PageLayoutReader::values(std::size_t layout, const LayoutRule& rule, std::string_view text,
                                                  bool firstOnly) {
    if (!rule.path.empty())
        return objectValues(layout)[static_cast<std::size_t>(&rule - m_layouts[layout].rules.data())];
    std::optional<std::string_view> section = ruleSection(rule, text);
    if (!section)
        return {};
    if (!rule.tag.attribute.empty())
        return tagValues(rule.tag, *section, firstOnly);
    return cutTokens(rule, *section, firstOnly);
}

bool PageLayoutReader::offer(PictureListPort& list, std::size_t layout, LayoutSection section, std::string_view text) {
    bool offered = false;
    for (const LayoutRule& rule : m_layouts[layout].rules) {
        if (rule.section != section)
            continue;
        for (const std::string& raw : values(layout, rule, text, false)) {
            std::string address = LayoutPictureAddress(raw, rule, m_site);
            if (address.empty())
                continue;
            AppendListedPicture(list, kindOf(section), address);
            offered = true;
        }
    }
    return offered;
}

bool PageLayoutReader::listPictures(PictureListPort& list, LayoutSection section) {
    for (std::size_t layout = 0; layout < m_layouts.size(); ++layout) {
        if (text::contains(m_page, m_layouts[layout].sign) && offer(list, layout, section, m_page))
            return true;
    }
    return false;
}

std::string PageLayoutReader::address(LayoutSection section) {
    for (std::size_t layout = 0; layout < m_layouts.size(); ++layout) {
        if (!text::contains(m_page, m_layouts[layout].sign))
            continue;
        for (const LayoutRule& rule : m_layouts[layout].rules) {
            if (rule.section != section)
                continue;
            for (std::string value : values(layout, rule, m_page, true)) {
                applyFixUp(value, rule.fixUp);
                if (text::isBlank(value))
                    continue;
                std::string address =
                    rule.prefix.empty() && value.starts_with("//") ? "https:" + value : rule.prefix + value;
                // Only a web address is fetched or listed: a browser's copy names its frames by local files.
                if (!text::startsWithIgnoringCase(address, "http://") &&
                    !text::startsWithIgnoringCase(address, "https://"))
                    continue;
                if (!rule.host.empty() && HostOf(address) != rule.host)
                    continue;
                if (section != LayoutSection::DescriptionAddress ||
                    !text::longerThan(address, kLongestDescriptionAddress))
                    return address;
            }
        }
    }
    return {};
}

bool PageLayoutReader::readRecord(ProductRecord& record) {
    for (std::size_t layout = 0; layout < m_layouts.size(); ++layout) {
        const PageLayout& row = m_layouts[layout];
        if (!keepsRecord(row.record) || !text::contains(m_page, row.sign))
            continue;
        if (!m_parsed[layout]) {
            m_recordObjects[layout] = parseObject(layout);
            m_parsed[layout] = true;
        }
        const JsonDocument* document = m_recordObjects[layout].get();
        if (!document)
            continue;
        const JsonNode root = document->root();
        const RecordPaths& paths = row.record;
        fill(record.itemId, root, paths.itemId);
        fill(record.title, root, paths.title);
        fill(record.currency, root, paths.currency);
        fill(record.price, root, paths.price);
        fill(record.lowPrice, root, paths.lowPrice);
        fill(record.highPrice, root, paths.highPrice);
        fill(record.shop, root, paths.shop);
        readChoices(root, row, m_site, record);
        readSkuPrices(root, paths, record);
        readAttributes(root, paths, record);
        return true;
    }
    return false;
}

bool PageLayoutReader::listDescriptionPictures(PictureListPort& list, std::string_view document) {
    for (std::size_t layout = 0; layout < m_layouts.size(); ++layout) {
        const PageLayout& row = m_layouts[layout];
        if (!text::contains(m_page, row.sign))
            continue;
        std::string content;
        std::string_view text = document;
        if (!row.documentField.empty()) {
            std::string_view object = FirstJsonObject(document);
            if (!object.empty()) {
                auto reply = std::make_unique<JsonDocument>(object);
                if (!reply->parsed())
                    reply = literalDocument(document, static_cast<std::size_t>(object.data() - document.data()));
                std::vector<std::string> fields =
                    reply ? reply->strings(row.documentField) : std::vector<std::string>();
                if (!fields.empty()) {
                    content = std::move(fields.front());
                    text = content;
                }
            }
        }
        if (offer(list, layout, LayoutSection::DescriptionPictures, text))
            return true;
    }
    return false;
}

} // namespace vorla
