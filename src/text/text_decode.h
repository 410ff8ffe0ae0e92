#pragma once

#include <string>
#include <string_view>

namespace vorla {

// The character sets Vorla reads replies in (a site's profile names its own).
enum class TextEncoding { Utf8, Gbk };

// Turns reply bytes into UTF-8 text. Never throws on bad input and never stops early: every byte that does not
// begin a valid character is replaced by U+FFFD and decoding goes on with the next byte, so the ASCII markers
// around a damaged character survive.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// A whole reply's text, as DecodeText gives it. A UTF-8 site's well-formed reply becomes the text without a copy
// and is left empty; any other reply stays as it is, for LayoutReading's view of it. wellFormedUtf8: what
// IsValidUtf8 says of the reply, checked once for this and LayoutReading.
std::string DecodeReply(std::string& reply, TextEncoding encoding, bool wellFormedUtf8);

// True when the bytes are well-formed UTF-8 (the empty text included).
bool IsValidUtf8(std::string_view bytes);

// The GBK decoder for a text that arrives in pieces: takes the text's next bytes and returns how many of them it
// used; the bytes it left must begin the next piece. Only the end of a piece is held back (a lead byte whose trail
// may follow), unless last says that no bytes follow. Appends the decoded text of the bytes it used to out, as
// DecodeText(…, Gbk) decodes them; pieces taken this way give what the whole text gives.
std::size_t DecodeGbkPiece(std::string_view bytes, bool last, std::string& out);

// The reply as today's layouts read it: the bytes themselves when the site's rules decode them otherwise and
// they are well-formed UTF-8 (as the sites serve their pages today), or the empty text when the site's decoding
// serves as well. wellFormedUtf8: what IsValidUtf8 says of the bytes.
std::string_view LayoutReading(std::string_view bytes, TextEncoding encoding, bool wellFormedUtf8);

} // namespace vorla
