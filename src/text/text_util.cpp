#include "text_util.h"

#include <algorithm>
#include <cstdint>

namespace vorla::text {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length a lead byte announces; 1 for ASCII and for bytes that cannot start a sequence.
std::size_t announcedLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

struct Decoded {
    char32_t codePoint; // kInvalid for a byte that starts no well-formed sequence
    std::size_t length;
};
constexpr char32_t kInvalid = 0xFFFFFFFF;

Decoded decodeAt(std::string_view text, std::size_t pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t wanted = announcedLength(lead);
    std::size_t length = 1;
    while (length < wanted && pos + length < text.size() &&
           isContinuation(static_cast<unsigned char>(text[pos + length])))
        ++length;
    if (wanted == 1)
        return {lead < 0x80 ? char32_t(lead) : kInvalid, 1};
    if (length < wanted)
        return {kInvalid, length};
    char32_t value = lead & (0x7F >> wanted);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return {value, length};
}

bool isBlankCodePoint(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0))
        return true;
    switch (c) {
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

// Start of the last character of a non-empty text.
std::size_t lastCharStart(std::string_view text) {
    std::size_t end = text.size();
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    return charEnd(text, start) == end ? start : end - 1;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view part, std::size_t from) {
    auto equal = [](char a, char b) { return asciiLower(a) == asciiLower(b); };
    auto it =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), part.begin(), part.end(), equal);
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

} // namespace

std::size_t charEnd(std::string_view text, std::size_t pos) {
    return pos + decodeAt(text, pos).length;
}

std::size_t advanceChars(std::string_view text, std::size_t pos, std::size_t count) {
    for (; count > 0 && pos < text.size(); --count)
        pos = charEnd(text, pos);
    return std::min(pos, text.size());
}

std::string_view firstChars(std::string_view text, std::size_t count) {
    return text.substr(0, advanceChars(text, 0, count));
}

bool longerThan(std::string_view text, std::size_t limit) {
    // A character takes at most four bytes, and at least one.
    if (text.size() <= limit)
        return false;
    return advanceChars(text, 0, limit) < text.size();
}

std::string_view trimBlank(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        Decoded d = decodeAt(text, begin);
        if (!isBlankCodePoint(d.codePoint))
            break;
        begin += d.length;
    }
    text.remove_prefix(begin);
    while (!text.empty()) {
        std::size_t start = lastCharStart(text);
        if (!isBlankCodePoint(decodeAt(text, start).codePoint))
            break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to, bool ignoreCase) {
    if (from.empty())
        return;
    std::string result;
    std::string_view source = text;
    std::size_t done = 0;
    for (;;) {
        std::size_t hit = ignoreCase ? findIgnoringCase(source, from, done) : source.find(from, done);
        if (hit == std::string_view::npos)
            break;
        result.append(source, done, hit - done);
        result.append(to);
        done = hit + from.size();
    }
    if (done == 0)
        return;
    result.append(source, done);
    text = std::move(result);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
    });
}

} // namespace vorla::text
