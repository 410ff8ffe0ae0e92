#include "page_encoding.h"

#include "html_start_tags.h"

#include <algorithm>
#include <array>
#include <string>

namespace vorla {

namespace {

constexpr std::array<std::string_view, 4> kUtf8Labels = {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8"};
constexpr std::array<std::string_view, 4> kUtf16Labels = {"utf-16", "utf-16le", "utf-16be", "unicode"};
constexpr std::array<std::string_view, 12> kGbkLabels = {"gbk",       "gb2312", "gb_2312", "gb_2312-80",
                                                         "gb18030",   "x-gbk",  "chinese", "csgb2312",
                                                         "iso-ir-58", "cp936",  "ms936",   "windows-936"};

std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\f'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\f'))
        text.remove_suffix(1);
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

template <std::size_t N> bool oneOf(const std::string& label, const std::array<std::string_view, N>& labels) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The label after "charset=" in a Content-Type value ("text/html; charset=gbk"), or the empty text.
std::string charsetOfContentType(std::string_view content) {
    const std::string lowered = lowerTrimmed(content);
    std::size_t pos = 0;
    while ((pos = lowered.find("charset", pos)) != std::string::npos) {
        pos += 7;
        std::size_t at = lowered.find_first_not_of(" \t\n\r\f", pos);
        if (at == std::string::npos || lowered[at] != '=')
            continue;
        at = lowered.find_first_not_of(" \t\n\r\f", at + 1);
        if (at == std::string::npos)
            return {};
        if (lowered[at] == '"' || lowered[at] == '\'') {
            std::size_t end = lowered.find(lowered[at], at + 1);
            return end == std::string::npos ? std::string() : lowered.substr(at + 1, end - at - 1);
        }
        std::size_t end = lowered.find_first_of("; \t\n\r\f", at);
        return lowered.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return {};
}

std::optional<TextEncoding> metaEncoding(const HtmlStartTag& tag) {
    if (const std::string* charset = tag.attribute("charset"))
        return EncodingOfLabel(*charset);
    const std::string* httpEquiv = tag.attribute("http-equiv");
    const std::string* content = tag.attribute("content");
    if (httpEquiv && content && lowerTrimmed(*httpEquiv) == "content-type")
        return EncodingOfLabel(charsetOfContentType(*content));
    return std::nullopt;
}

} // namespace

std::optional<TextEncoding> EncodingOfLabel(std::string_view label) {
    const std::string lowered = lowerTrimmed(label);
    if (oneOf(lowered, kUtf8Labels) || oneOf(lowered, kUtf16Labels))
        return TextEncoding::Utf8;
    if (oneOf(lowered, kGbkLabels))
        return TextEncoding::Gbk;
    return std::nullopt;
}

bool HasUtf8ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF");
}

std::optional<TextEncoding> DeclaredPageEncoding(std::string_view bytes) {
    if (HasUtf8ByteOrderMark(bytes))
        return TextEncoding::Utf8;
    std::optional<TextEncoding> declared;
    ForEachStartTag(bytes, [&declared](const HtmlStartTag& tag) {
        if (tag.name == "meta")
            declared = metaEncoding(tag);
        return !declared && tag.name != "body";
    });
    return declared;
}

} // namespace vorla
