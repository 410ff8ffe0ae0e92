#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorla {

// Paths travel through the program as UTF-8 texts; these turn them into file-system paths and back, so the same
// code reads wide-character paths on Windows.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

// True when the path names an existing folder; an empty path or a failure to look is no folder.
bool folderExists(std::string_view path);

} // namespace vorla
