#pragma once

#include <string>

namespace vorla {

// The platform's path separator, the one StripTrailingBackslash removes.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The text without its last character when that character is the path separator; unchanged otherwise.
// At most one character is removed.
std::string StripTrailingBackslash(const std::string& text);

// The download folder of a save folder: the save folder without one trailing separator, then "DPicture".
std::string DownloadFolder(const std::string& saveFolder);

} // namespace vorla
