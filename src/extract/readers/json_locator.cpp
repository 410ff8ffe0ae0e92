#include "json_locator.h"

#include "text_util.h"

#include <array>
#include <cctype>

namespace vorla {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position of the "{" that follows pos past blanks and at most one joining character, or npos.
std::size_t objectStartAfter(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && std::string_view("=:,(").find(text[pos]) != npos) {
        ++pos;
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
    }
    return pos < text.size() && text[pos] == '{' ? pos : npos;
}

// The position right after the quote that closes the string opened at text[open], or npos. A quote counts when
// an even number of backslashes stands before it.
std::size_t stringEnd(std::string_view text, std::size_t open) {
    const char quote = text[open];
    for (std::size_t pos = open + 1;; ++pos) {
        pos = text.find(quote, pos);
        if (pos == npos)
            return npos;
        std::size_t backslashes = 0;
        while (text[pos - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return pos + 1;
    }
}

// What a byte is to the scanner outside strings.
enum class ByteClass : unsigned char { Other, Open, Close, Quote };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    classes[static_cast<unsigned char>('{')] = ByteClass::Open;
    classes[static_cast<unsigned char>('}')] = ByteClass::Close;
    classes[static_cast<unsigned char>('"')] = ByteClass::Quote;
    classes[static_cast<unsigned char>('\'')] = ByteClass::Quote;
    return classes;
}();

} // namespace

std::string_view BalancedObject(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '{')
        return {};
    std::size_t depth = 0;
    for (std::size_t pos = start; pos < text.size(); ++pos) {
        switch (kByteClasses[static_cast<unsigned char>(text[pos])]) {
        case ByteClass::Open:
            ++depth;
            break;
        case ByteClass::Close:
            if (--depth == 0)
                return text.substr(start, pos + 1 - start);
            break;
        case ByteClass::Quote:
            pos = stringEnd(text, pos);
            if (pos == npos)
                return {};
            --pos; // the loop steps past the closing quote
            break;
        case ByteClass::Other:
            break;
        }
    }
    return {};
}

std::size_t JsonObjectStart(std::string_view text, const JsonSpot& spot) {
    if (spot.marker.empty())
        return npos;
    std::size_t at = text::find(text, spot.marker);
    if (at == npos)
        return npos;
    at += spot.marker.size();
    if (!spot.leadIn.empty()) {
        std::size_t lead = text.substr(0, at + kLongestLeadIn + spot.leadIn.size()).find(spot.leadIn, at);
        if (lead == npos)
            return npos;
        at = lead + spot.leadIn.size();
    }
    std::size_t start = objectStartAfter(text, at);
    if (start == npos || spot.innerKey.empty())
        return start;
    std::string_view outer = BalancedObject(text, start);
    std::size_t key = outer.find(spot.innerKey);
    if (key == npos)
        return npos;
    std::size_t inner = objectStartAfter(outer, key + spot.innerKey.size());
    return inner == npos ? npos : start + inner;
}

std::string_view LocateJsonObject(std::string_view text, const JsonSpot& spot) {
    std::size_t start = JsonObjectStart(text, spot);
    return start == npos ? std::string_view{} : BalancedObject(text, start);
}

std::string_view FirstJsonObject(std::string_view text) {
    std::size_t start = text.find('{');
    if (start == npos)
        return {};
    // Only a callback name and its parenthesis may stand before the object.
    std::string_view before = text.substr(0, start);
    std::size_t open = before.find('(');
    std::string_view name = open == npos ? before : before.substr(0, open);
    for (char c : name) {
        if (!isBlank(c) && !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.'))
            return {};
    }
    if (open != npos && before.find_first_not_of(" \t\r\n", open + 1) != npos)
        return {};
    return BalancedObject(text, start);
}

} // namespace vorla
