#pragma once

#include "picture_list.h"
#include "site_code.h"

#include <filesystem>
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

SiteFixture LoadSiteFixture(const std::filesystem::path& expectedFile);

// The rows of a list as an expected.txt gives them: "<kind> <address>".
std::vector<std::string> RowsOf(const PictureList& list);

// Runs one whole extraction of a fixture folder (a product page, its description document and expected.txt, in
// the format of tests/fixtures/sites/README.md) against the local test servers under the sites' real host
// names, and checks that it lists exactly the expected rows, numbers them, ends with the expected status text,
// and requests exactly the page and the document.
void ExpectFixtureExtraction(const std::filesystem::path& folder);

} // namespace vorla::test
