// One whole extraction per layout of today's pages, against the local test servers under the sites' real host
// names: the product page and description document of tests/fixtures/layouts/<layout>/ must yield exactly the
// rows of its expected.txt.
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace vorla::test;

namespace {

const std::filesystem::path kLayoutsDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "layouts";

class LayoutExtraction : public testing::TestWithParam<std::string> {};

TEST_P(LayoutExtraction, ListsExactlyTheExpectedRowsAndCountsThem) {
    ExpectFixtureExtraction(kLayoutsDir / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutExtraction,
                         testing::Values("tmall-2025", "taobao-2025", "tmall-2020", "taobao-2023", "1688-2025",
                                         "aliexpress-2020", "aliexpress-2024", "ebay-2024", "jd-api"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "layout_" + name;
                         });

} // namespace
