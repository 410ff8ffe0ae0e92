#include "shop_web.h"

#include <vips/vips8>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vorla::test {

namespace {

const std::filesystem::path kSitesDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "sites";

// The path as a client sends it: bytes outside ASCII percent-encoded.
std::string encodedPath(const std::string& path) {
    static constexpr char kDigits[] = "0123456789abcdef"; // as libcurl writes them
    std::string encoded;
    for (unsigned char c : path) {
        if (c < 0x80) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0xF];
        }
    }
    return encoded;
}

PictureKind kindNamed(const std::string& name) {
    if (name == "main")
        return PictureKind::MainPicture;
    if (name == "colour")
        return PictureKind::ColourPicture;
    if (name == "video")
        return PictureKind::ProductVideo;
    return PictureKind::DescriptionPicture;
}

} // namespace

std::string encodedPicture(int width, int height, const std::string& extension) {
    vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + 128;
    image = image.cast(VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(extension.c_str(), &buffer, &size);
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

ServedSite serveSite(LocalWeb& web, const std::string& name, int firstWidth) {
    const std::filesystem::path dir = kSitesDir / name;
    std::ifstream in(dir / "expected.txt");
    if (!in)
        throw std::runtime_error("no fixture " + name);
    ServedSite site;
    int width = firstWidth;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = line.substr(line.find(' ') + 1);
        if (key == "address") {
            site.address = value;
        } else if (key == "page") {
            web.serveFile(site.address, dir / value);
        } else if (key == "document") {
            web.serveFile(value.substr(0, value.rfind(' ')), dir / value.substr(value.rfind(' ') + 1));
        } else if (key == "main" || key == "colour" || key == "description" || key == "video") {
            site.rows.push_back({kindNamed(key), value, width});
            const std::string bytes = key == "video" ? kSmallVideo : encodedPicture(width, width / 2, ".jpg");
            const std::string type = key == "video" ? "video/mp4" : "image/jpeg";
            web.serverFor(value).serveBytes(pathOf(value), bytes, type);
            web.serverFor(value).serveBytes(encodedPath(pathOf(value)), bytes, type);
            ++width;
        }
    }
    return site;
}

} // namespace vorla::test
