#pragma once

#include "page_layout.h"

#include <cstddef>
#include <string_view>

namespace vorla {

inline constexpr std::size_t kLongestLeadIn = 64;

// The object literal that begins at text[start] (a "{") up to its matching "}", or the empty text when
// text[start] is no "{" or the object never closes. Braces inside strings in double or single quotes do not
// count; a backslash in a string escapes the character after it. Reads the text once, without recursion.
std::string_view BalancedObject(std::string_view text, std::size_t start);

// Where the object at the spot begins (the position of its "{"), or npos when the page does not have it there.
// An inner key is looked for inside the object at the marker, which is scanned to its end for that.
std::size_t JsonObjectStart(std::string_view text, const JsonSpot& spot);

// The object at the spot, or the empty text when the page does not have it there.
std::string_view LocateJsonObject(std::string_view text, const JsonSpot& spot);

// The first object of a JSON or JSONP reply ("{…}" or "callback({…})"), or the empty text when there is none.
std::string_view FirstJsonObject(std::string_view text);

} // namespace vorla
