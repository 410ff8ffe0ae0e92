#pragma once

#include "text_decode.h"

#include <optional>
#include <string_view>

namespace vorla {

// The encoding that a charset label names (a page's <meta charset>, a MIME part's charset parameter), among the
// encodings Vorla reads: the UTF-8 labels, and the GBK family (gbk, gb2312, gb18030 and their aliases), which
// the GBK decoder reads. A label of UTF-16 means UTF-8, as it does for browsers: a page that could state it in
// ASCII is no UTF-16 text. Any other label names nothing.
std::optional<TextEncoding> EncodingOfLabel(std::string_view label);

// The encoding a page states for itself: a UTF-8 byte-order mark, else the first <meta charset=...> or
// <meta http-equiv="Content-Type" content="...; charset=..."> before the body whose label names an encoding.
std::optional<TextEncoding> DeclaredPageEncoding(std::string_view bytes);

// True when the bytes begin with a UTF-8 byte-order mark.
bool HasUtf8ByteOrderMark(std::string_view bytes);

} // namespace vorla
