#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

struct JsonElement;

// A value inside a parsed JsonDocument, valid while the document lives. Paths are those of JsonDocument.
class JsonNode {
public:
    // The first string at the path, or the first number as the page wrote it; empty when there is none.
    std::string text(std::string_view path) const;
    // Every value at the path, in document order (an empty path: this value).
    std::vector<JsonNode> nodes(std::string_view path) const;

private:
    friend class JsonDocument;
    std::shared_ptr<const JsonElement> m_element;
};

// Bytes the parser may read beyond the end of a text it parses in place.
inline constexpr std::size_t kJsonPadding = 64;

// A JSON text parsed once and then dug for the strings at a few paths.
// Usage: JsonDocument json(objectText); for (const std::string& s : json.strings("a.b[].c")) ...
// A path names fields separated by "."; a field written with "[]" after it steps into each element of its array
// ("images[]" is every element of the array "images"). Values of other types than the path expects are passed
// over, so a page that changed shape yields fewer strings, never a failure.
class JsonDocument {
public:
    // An unparsable text (malformed, truncated, nested deeper than the parser allows) gives a document in which
    // every path finds nothing. readableAfter: how many bytes after the text belong to the same buffer and may be
    // read (not changed) by the parser; with kJsonPadding or more the text is parsed where it stands, otherwise
    // it is copied first.
    explicit JsonDocument(std::string_view text, std::size_t readableAfter = 0);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    bool parsed() const;
    // Every string at the path, in document order, unescaped.
    std::vector<std::string> strings(std::string_view path) const;
    // The same for each of several paths, in one walk of the document: the fields the paths share are looked up
    // once, which on a large object costs about what the lookup of one path costs.
    std::vector<std::vector<std::string>> strings(std::span<const std::string_view> paths) const;

    // The same from every object of the document, at any depth, whose field typeField is a string (or an array
    // holding a string) that isType accepts: for each path, its strings in those objects, in document order.
    std::vector<std::vector<std::string>> stringsOfObjects(std::string_view typeField,
                                                           const std::function<bool(std::string_view)>& isType,
                                                           std::span<const std::string_view> paths) const;

    // The document's top value (of a document that did not parse: a value at which every path finds nothing).
    JsonNode root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorla
