// One whole extraction per site, against the local test servers under the sites' real host names: the product
// page and description document of tests/fixtures/sites/<site>/ must yield exactly the rows of its expected.txt.
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace vorla::test;

namespace {

class SiteExtraction : public testing::TestWithParam<std::string> {};

TEST_P(SiteExtraction, ListsExactlyTheExpectedRowsAndCountsThem) {
    ExpectFixtureExtraction(kSitesDir / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteExtraction, testing::ValuesIn(kSiteFixtureNames),
                         [](const testing::TestParamInfo<std::string>& info) { return "site_" + info.param; });

} // namespace
