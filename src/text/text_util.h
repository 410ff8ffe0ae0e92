#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers of the extraction core. Texts are UTF-8; where the extraction counts characters it counts
// code points. Invalid UTF-8 never fails: each byte that does not belong to a well-formed sequence counts as one
// character of its own.
namespace vorla::text {

// Byte position right after the character that starts at pos (pos < text.size()).
std::size_t charEnd(std::string_view text, std::size_t pos);
// Byte position `count` characters after pos, or text.size() when the text ends first.
std::size_t advanceChars(std::string_view text, std::size_t pos, std::size_t count);
// The first `count` characters of the text (all of it when it is shorter).
std::string_view firstChars(std::string_view text, std::size_t count);
// True when the text has more than `limit` characters; reads no further than needed.
bool longerThan(std::string_view text, std::size_t limit);

// The text without white space and control characters at either end (ASCII and Unicode blanks, C0 and C1
// controls, the byte-order mark and zero-width spaces).
std::string_view trimBlank(std::string_view text);
inline bool isBlank(std::string_view text) {
    return trimBlank(text).empty();
}

// Replaces every non-overlapping occurrence of `from`, scanning left to right. With ignoreCase, ASCII letters
// match in either case. An empty `from` changes nothing.
void replaceAll(std::string& text, std::string_view from, std::string_view to, bool ignoreCase = false);

// ASCII letters in lower case; every other byte as it is.
std::string lowerAscii(std::string_view text);
// True when the two texts are equal with ASCII letters matched in either case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
inline bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

// std::string_view::find's answer, found faster in a long text: several positions are tested at once.
std::size_t find(std::string_view text, std::string_view part, std::size_t pos = 0);

inline bool contains(std::string_view text, std::string_view part) {
    return find(text, part) != std::string_view::npos;
}

} // namespace vorla::text
