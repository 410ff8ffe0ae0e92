#include "utf8_path.h"

#include <system_error>

namespace vorla {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool folderExists(std::string_view path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(pathFromUtf8(path), error);
}

} // namespace vorla
