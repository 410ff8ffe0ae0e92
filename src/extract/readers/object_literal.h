#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// Deeper literals are refused: the JSON parser refuses documents deeper than this.
inline constexpr std::size_t kDeepestLiteralNesting = 255;
// The longest literal read, and the longest JSON text one may become (array holes and escapes grow it).
inline constexpr std::size_t kLargestLiteralBytes = 64 * 1024 * 1024;
inline constexpr std::size_t kLargestLiteralJson = 2 * kLargestLiteralBytes;

// An object literal of a page's script, written as strict JSON.
struct LiteralAsJson {
    std::string json;
    std::size_t end = 0; // the position right after the literal's closing brace in the text it was read from
};

// Reads the object literal that begins at text[start] (a "{") the way a script engine reads a literal, without
// running anything, and writes it as strict JSON. Beyond JSON it reads:
//   keys that are names or numbers (a number key becomes the text the engine makes of it: 0x10 -> "16");
//   strings in single quotes and in backticks (without substitutions), with the escapes \x.., \u{..}, \', \v,
//   \0 and line continuations;
//   hexadecimal, octal and binary numbers, numbers with a leading "+" or a dot at either end, digit separators;
//   undefined, NaN, Infinity and "void 0" (null), !0 (true) and !1 (false; "!" before any other number too);
//   a name or a chain of names (a.b.c) as a value, which only running the script would tell: null;
//   comments, trailing commas and the holes of an array (null).
// Nothing when the literal holds anything else (a function, a call, an operator, a shorthand property), never
// closes, nests deeper than kDeepestLiteralNesting, or is longer than kLargestLiteralBytes (or its JSON than
// kLargestLiteralJson). Strings keep their bytes; a line break inside quotes is refused, as the engine refuses
// it. Reads the text once.
std::optional<LiteralAsJson> ReadObjectLiteral(std::string_view text, std::size_t start);

} // namespace vorla
