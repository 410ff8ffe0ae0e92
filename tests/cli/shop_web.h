#pragma once

#include "extraction_local_web.h"
#include "picture_list.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorla::test {

// A fresh, empty folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// An encoded picture of the given size; the extension (".jpg", ".png", ".webp", ".gif") picks the format.
std::string encodedPicture(int width, int height, const std::string& extension);

// One site of tests/fixtures/sites as the shops' web serves it: the product page, the description document, and
// a JPEG picture at the address of every row that is no video.
struct ServedSite {
    std::string address;
    struct Row {
        PictureKind kind;
        std::string address;
        int width; // of the picture served there (height: width / 2)
    };
    std::vector<Row> rows;
};

// Serves the site's fixture on the web; the pictures are `firstWidth`, `firstWidth` + 1, ... pixels wide.
ServedSite serveSite(LocalWeb& web, const std::string& name, int firstWidth = 20);

} // namespace vorla::test
