#pragma once

#include "extraction_local_web.h"
#include "picture_list.h"
#include "temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorla::test {

// The first boxes of an MP4 file: enough for its type to show.
inline const std::string kSmallVideo("\0\0\0\x18"
                                     "ftypmp42\0\0\0\0mp42isom\0\0\0\x08"
                                     "free",
                                     32);

// An encoded picture of the given size; the extension (".jpg", ".png", ".webp", ".gif") picks the format.
std::string encodedPicture(int width, int height, const std::string& extension);

// One site of tests/fixtures/sites as the shops' web serves it: the product page, the description document, a
// JPEG picture at the address of every row that is no video, and kSmallVideo at a video's.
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
