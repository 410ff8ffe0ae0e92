#include "picture_file_name.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace vorla {

namespace {

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

const char* kindSuffix(PictureKind kind) {
    switch (kind) {
    case PictureKind::MainPicture:
        return "-主图";
    case PictureKind::ColourPicture:
        return "-颜色图";
    default:
        return "";
    }
}

} // namespace

std::string PictureFileExtension(const std::string& address) {
    const std::size_t last = address.find_last_of(".\\:");
    const std::string extension =
        last != std::string::npos && address[last] == '.' ? address.substr(last) : std::string();
    if (extension == ".SS2" || characterCount(extension) > 6 || extension.find('/') != std::string::npos)
        return ".jpg";
    return extension;
}

int DecimalDigits(std::size_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

std::optional<std::string> DownloadFileName(const std::string& caption, PictureKind kind, const std::string& address,
                                            int width) {
    if (kind == PictureKind::ProductVideo)
        return std::nullopt;
    std::uint64_t number = 0;
    const char* end = caption.data() + caption.size();
    auto [rest, error] = std::from_chars(caption.data(), end, number);
    if (caption.empty() || error != std::errc() || rest != end)
        return std::nullopt;
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    std::string name = digits + kindSuffix(kind) + PictureFileExtension(address);
    // A NUL would cut the name short inside the file system; "/" cannot occur (it gives ".jpg").
    if (name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

} // namespace vorla
