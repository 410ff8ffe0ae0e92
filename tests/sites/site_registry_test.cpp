// The registry of sites against the fixtures: every site and every layout of today's pages has a fixture, no
// address is recognised by two sites, and a site added to the registry is served by the engines without a line of
// them changed.
#include "site_fixture.h"
#include "site_profile.h"
#include "site_rows.h"
#include "site_table.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::filesystem::path kFixtures = VORLA_FIXTURES_DIR;

// Every expected*.txt under a folder.
std::vector<SiteFixture> fixturesUnder(const std::filesystem::path& dir) {
    std::vector<SiteFixture> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with("expected") && name.ends_with(".txt"))
            found.push_back(LoadSiteFixture(entry.path()));
    }
    return found;
}

TEST(SiteRegistry, EverySiteHasItsFixtureFolder) {
    for (const SiteProfile* site : AllSites()) {
        if (site->code > kLastSite)
            continue; // added by a test
        const std::filesystem::path expected = kSitesDir / site->name / "expected.txt";
        ASSERT_TRUE(std::filesystem::exists(expected)) << site->name;
        EXPECT_EQ(LoadSiteFixture(expected).site, site->code) << site->name;
    }
    EXPECT_EQ(kSiteFixtureNames.size(), static_cast<std::size_t>(kLastSite));
}

TEST(SiteRegistry, EveryLayoutIsNamedByAFixtureOfItsSite) {
    std::set<std::pair<SiteCode, std::string>> named;
    for (const char* folder : {"layouts", "saved"})
        for (const SiteFixture& fixture : fixturesUnder(kFixtures / folder))
            for (const std::string& layout : fixture.layouts)
                named.insert({fixture.site, layout});
    for (const SiteProfile* site : AllSites())
        for (const PageLayout& layout : site->layouts)
            EXPECT_TRUE(named.contains({site->code, std::string(layout.name)})) << site->name << ": " << layout.name;
}

TEST(SiteRegistry, NoAddressIsRecognisedByTwoSites) {
    for (const SiteFixture& fixture : fixturesUnder(kSitesDir)) {
        std::vector<SiteCode> recognising;
        for (const SiteProfile* site : AllSites())
            if (ContainsAnyMarker(fixture.address, site->markers))
                recognising.push_back(site->code);
        EXPECT_EQ(recognising, std::vector<SiteCode>{fixture.site}) << fixture.address;
        EXPECT_EQ(RecogniseSite(fixture.address), fixture.site) << fixture.address;
    }
}

TEST(SiteRegistry, EverySiteHasAShortNameOfItsOwn) {
    std::set<std::string_view> names;
    for (const SiteProfile* site : AllSites()) {
        EXPECT_FALSE(site->name.empty()) << site->code;
        EXPECT_TRUE(names.insert(site->name).second) << site->name;
    }
}

// A site that exists only here: a profile, registered, and a fixture folder of its own.
const SiteProfile& exampleSite() {
    using namespace vorla::sites;
    static const SiteProfile profile{
        .code = kLastSite + 1,
        .name = "example",
        .markers = {"www.example-shop.test/goods/"},
        .encoding = TextEncoding::Utf8,
        .rules = pageRules({{"<ul class=\"gallery\">", "</ul>", "src=\"", "\"", kMain, kPlain}},
                           {inPage("<div id=\"desc\">", "</div>", "data-src=\"", "\"")}),
    };
    return profile;
}

TEST(SiteRegistry, AnAddedSiteIsRecognisedAndExtractedByTheEngines) {
    if (ProfileOf(exampleSite().code).code != exampleSite().code)
        RegisterSite(exampleSite());
    const std::filesystem::path folder = kFixtures / "registry" / "example";
    EXPECT_EQ(RecogniseSite(LoadSiteFixture(folder / "expected.txt").address), exampleSite().code);
    ExpectFixtureExtraction(folder);
}

} // namespace
