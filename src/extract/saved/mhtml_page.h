#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The page of a single-file (MHTML) save: the root HTML part, freed of its transfer encoding.
struct MhtmlPage {
    std::string html;                   // the bytes of the page, in the encoding the page itself names
    std::string charset;                // the part's charset parameter, or empty
    std::vector<std::string> locations; // the part's Content-Location, then the file's Snapshot-Content-Location
};

// True when the bytes begin as a MIME message whose type is multipart/related or text/html: a header block
// of "Name: value" lines (continued by lines that begin with a blank) with such a Content-Type header.
bool LooksLikeMhtml(std::string_view bytes);

// True when an MHTML file holds far more parts, or parts nested far deeper, than a browser's save of a page (some
// hundreds of parts, one or two levels): such a file is not read, since GMime builds the whole tree of it.
bool MhtmlTooComplex(std::string_view bytes);

// Reads an MHTML file with GMime. The page is the part the multipart/related "start" parameter names, else the
// first text/html part in the order of the file. Quoted-printable and base64 parts are decoded; the text keeps
// its own encoding. Nothing when the file holds no HTML part.
std::optional<MhtmlPage> ReadMhtml(std::string_view bytes);

} // namespace vorla
