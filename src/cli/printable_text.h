#pragma once

#include <string>
#include <string_view>

namespace vorla {

// The text as it may reach a terminal: control characters (C0, DEL, and C1 written as UTF-8) become "\x1b" or
// "\u009b" style escapes, a backslash stays, bytes that are no UTF-8 become "\xNN". Pages supply addresses,
// titles and failure texts, so everything the command line prints for people goes through this.
std::string PrintableText(std::string_view text);

// A JSON line whose strings may hold DEL and C1 characters, which JSON leaves as they are: these become \u
// escapes too (valid JSON, the same strings once read).
std::string PrintableJson(std::string_view line);

// "vorla-cli: " + the printable text and a line end, on the error output.
void PrintError(std::string_view text);

} // namespace vorla
