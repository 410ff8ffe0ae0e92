#pragma once

// The product pages of tests/fixtures/sites: one folder per site, described by its expected.txt (format in
// tests/fixtures/sites/README.md).
#include "picture_list.h"
#include "site_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorla::test {

inline const std::filesystem::path kSitesDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "sites";

// The folders of a fixture folder, sorted: each is one fixture.
inline std::vector<std::string> FixtureFolders(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline const std::vector<std::string> kSiteFixtureNames = FixtureFolders(kSitesDir);

// What expected.txt says about one site (format in tests/fixtures/sites/README.md).
struct SiteFixture {
    SiteCode site = kSiteUnknown;
    std::string address;
    bool background = false;
    std::string pageFile;
    std::string documentAddress;
    std::string documentFile;
    std::vector<std::string> rows; // "<kind> <address>"
    std::string status;
    std::vector<std::string> layouts; // the names of today's layouts the fixture stands for
};

// One expected.txt file, wherever it lies.
inline SiteFixture LoadSiteFixture(const std::filesystem::path& expectedFile) {
    std::ifstream in(expectedFile);
    EXPECT_TRUE(in) << expectedFile;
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
        } else if (key == "layout") {
            fixture.layouts.push_back(value);
        } else {
            static const std::vector<std::string> kinds = {"description", "main", "colour", "video"};
            auto kind = std::find(kinds.begin(), kinds.end(), key);
            EXPECT_NE(kind, kinds.end()) << expectedFile << ": " << line;
            fixture.rows.push_back(std::to_string(kind - kinds.begin()) + " " + value);
        }
    }
    return fixture;
}

// One site's fixture under tests/fixtures/sites.
inline SiteFixture loadFixture(const std::string& name) {
    return LoadSiteFixture(kSitesDir / name / "expected.txt");
}

// The bytes of one file of a site's folder.
inline std::string readSiteFile(const std::string& name, const std::string& file) {
    std::ifstream in(kSitesDir / name / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rows of a list as an expected.txt gives them: "<kind> <address>".
std::vector<std::string> RowsOf(const PictureList& list);

// Runs one whole extraction of a fixture folder (a product page, its description document and expected.txt)
// against the local test servers under the sites' real host names, and checks that it lists exactly the expected
// rows, numbers them, ends with the expected status text, and requests exactly the page and the document.
void ExpectFixtureExtraction(const std::filesystem::path& folder);

} // namespace vorla::test
