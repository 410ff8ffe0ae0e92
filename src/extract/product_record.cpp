#include "product_record.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace vorla {

namespace {

using Json = nlohmann::ordered_json;

void put(Json& object, const char* name, const std::string& value) {
    if (!value.empty())
        object[name] = value;
}

std::string take(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const Json& arrayAt(const Json& object, const char* name) {
    static const Json none = Json::array();
    const auto found = object.find(name);
    return found != object.end() && found->is_array() ? *found : none;
}

// The length of the UTF-8 sequence at text[at] (0: broken).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t n = 1; n < length; ++n) {
        if ((static_cast<unsigned char>(text[at + n]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool refusedInNames(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string FileNameSafe(std::string_view text, std::size_t maxCharacters) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            characters.emplace_back("_");
            ++at;
            continue;
        }
        const auto first = static_cast<unsigned char>(text[at]);
        characters.emplace_back(length == 1 && refusedInNames(first) ? std::string("_")
                                                                     : std::string(text.substr(at, length)));
        at += length;
    }
    const auto trimmed = [](const std::string& c) { return c == " " || c == "." || c == "\u3000"; };
    while (!characters.empty() && trimmed(characters.front()))
        characters.erase(characters.begin());
    if (characters.size() > maxCharacters)
        characters.resize(maxCharacters);
    while (!characters.empty() && trimmed(characters.back()))
        characters.pop_back();
    std::string safe;
    for (const std::string& c : characters)
        safe += c;
    return safe;
}

std::string ColourPictureFileName(const std::string& fileName, std::string_view colour) {
    const std::string safe = FileNameSafe(colour);
    if (safe.empty())
        return fileName;
    const std::size_t dot = fileName.rfind('.');
    const std::size_t stem = dot == std::string::npos || dot == 0 ? fileName.size() : dot;
    return fileName.substr(0, stem) + "-" + safe + fileName.substr(stem);
}

std::string ProductRecordText(const ProductRecord& record) {
    Json json = Json::object();
    put(json, "address", record.address);
    put(json, "site", record.site);
    put(json, "itemId", record.itemId);
    put(json, "title", record.title);
    put(json, "currency", record.currency);
    put(json, "price", record.price);
    if (!record.lowPrice.empty() || !record.highPrice.empty()) {
        Json range = Json::object();
        put(range, "low", record.lowPrice);
        put(range, "high", record.highPrice);
        json["priceRange"] = range;
    }
    put(json, "shop", record.shop);
    put(json, "colourGroup", record.colourGroup);
    if (!record.colours.empty()) {
        Json colours = Json::array();
        for (const RecordColour& colour : record.colours) {
            Json entry = Json::object();
            put(entry, "name", colour.name);
            put(entry, "picture", colour.picture);
            if (colour.row > 0)
                entry["row"] = colour.row;
            put(entry, "file", colour.file);
            put(entry, "price", colour.price);
            put(entry, "sku", colour.sku);
            colours.push_back(entry);
        }
        json["colours"] = colours;
    }
    if (!record.options.empty()) {
        Json options = Json::array();
        for (const RecordOption& option : record.options)
            options.push_back({{"name", option.name}, {"values", option.values}});
        json["options"] = options;
    }
    if (!record.attributes.empty()) {
        Json attributes = Json::array();
        for (const RecordAttribute& attribute : record.attributes)
            attributes.push_back({{"name", attribute.name}, {"value", attribute.value}});
        json["attributes"] = attributes;
    }
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<ProductRecord> ParseProductRecord(std::string_view text) {
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    ProductRecord record;
    record.address = take(json, "address");
    record.site = take(json, "site");
    record.itemId = take(json, "itemId");
    record.title = take(json, "title");
    record.currency = take(json, "currency");
    record.price = take(json, "price");
    if (const auto range = json.find("priceRange"); range != json.end() && range->is_object()) {
        record.lowPrice = take(*range, "low");
        record.highPrice = take(*range, "high");
    }
    record.shop = take(json, "shop");
    record.colourGroup = take(json, "colourGroup");
    for (const Json& entry : arrayAt(json, "colours")) {
        if (!entry.is_object())
            continue;
        RecordColour colour{take(entry, "name"), take(entry, "picture"), take(entry, "price"), take(entry, "sku"),
                            take(entry, "file")};
        const auto row = entry.find("row");
        if (row != entry.end() && row->is_number_integer() && row->get<std::int64_t>() > 0 &&
            row->get<std::int64_t>() < 1'000'000)
            colour.row = static_cast<int>(row->get<std::int64_t>());
        record.colours.push_back(std::move(colour));
    }
    for (const Json& entry : arrayAt(json, "options")) {
        if (!entry.is_object())
            continue;
        RecordOption option{take(entry, "name"), {}};
        for (const Json& value : arrayAt(entry, "values"))
            option.values.push_back(value.is_string() ? value.get<std::string>() : std::string());
        record.options.push_back(std::move(option));
    }
    for (const Json& entry : arrayAt(json, "attributes")) {
        if (entry.is_object())
            record.attributes.push_back({take(entry, "name"), take(entry, "value")});
    }
    return record;
}

} // namespace vorla
