#pragma once

#include "picture_list.h"
#include "site_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorla::test {

// What an expected.txt says about one page (format in tests/fixtures/sites/README.md).
struct SiteFixture {
    SiteCode site = kSiteUnknown;
    std::string address;
    bool background = false;
    std::string pageFile;
    std::string documentAddress;
    std::string documentFile;
    std::vector<std::string> rows; // "<kind> <address>"
    std::string status;
};

inline SiteFixture LoadSiteFixture(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    SiteFixture fixture;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t blank = line.find(' ');
        std::string key = line.substr(0, blank);
        std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "site") {
            fixture.site = std::stoi(value);
        } else if (key == "address") {
            fixture.address = value;
        } else if (key == "background") {
            fixture.background = value == "on";
        } else if (key == "page") {
            fixture.pageFile = value;
        } else if (key == "document") {
            fixture.documentAddress = value.substr(0, value.rfind(' '));
            fixture.documentFile = value.substr(value.rfind(' ') + 1);
        } else if (key == "status") {
            fixture.status = value;
        } else {
            static const std::vector<std::string> kinds = {"description", "main", "colour", "video"};
            auto kind = std::find(kinds.begin(), kinds.end(), key);
            EXPECT_NE(kind, kinds.end()) << file << ": " << line;
            fixture.rows.push_back(std::to_string(kind - kinds.begin()) + " " + value);
        }
    }
    return fixture;
}

// The rows of a list as an expected.txt gives them: "<kind> <address>".
inline std::vector<std::string> RowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

} // namespace vorla::test
