#pragma once

#include "picture_list.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vorla {

// The extension, with its dot, that a downloaded picture gets from its address: the text from the address's
// last "." when no "\" or ":" follows it; ".jpg" instead when that text is ".SS2", longer than six characters
// or holds a "/"; empty when the address has no such dot.
std::string PictureFileExtension(const std::string& address);

// Number of decimal digits of n (1 for 0).
int DecimalDigits(std::size_t n);

// The file name of a downloaded row: its caption's number zero-padded to at least `width` digits, the kind's
// suffix, and PictureFileExtension of its address. Nothing for a video row, for a caption that is not a plain
// decimal number, or for a name the file system cannot hold.
std::optional<std::string> DownloadFileName(const std::string& caption, PictureKind kind, const std::string& address,
                                            int width);

} // namespace vorla
