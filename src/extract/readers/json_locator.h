#pragma once

#include <cstddef>
#include <string_view>

namespace vorla {

// Where a layout keeps a JSON object in a page's script text, e.g. "window._d_c_.DCData = {…}":
//   marker   the text the object follows;
//   leadIn   a text that must begin within kLongestLeadIn bytes after the marker, after which the object
//            follows instead (empty: none);
//   innerKey when set, the object wanted is the one that follows this text inside the object found so far
//            ("window.runParams = { data: {…} }").
// Between each of these texts and its object stand only blanks and at most one of "=", ":", "," or "(".
struct JsonSpot {
    std::string_view marker = {};
    std::string_view leadIn = {};
    std::string_view innerKey = {};
};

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
