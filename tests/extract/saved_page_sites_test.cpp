// Whole extractions from pages saved by a browser, one per site and form, against the local test servers: each
// file of tests/fixtures/saved/<site>/ must yield exactly the rows of its expected-<form>.txt, fetching only
// the description document it names (none when the page holds the description itself).
#include "extraction_fake_port.h"
#include "extraction_local_web.h"
#include "refusal_markers.h"
#include "saved_page.h"
#include "saved_page_job.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::filesystem::path kSavedDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "saved";

std::vector<std::string> statusesOf(const FakeExtractionPort& port) {
    std::vector<std::string> statuses;
    for (const std::string& entry : port.talk()) {
        if (entry.rfind("status ", 0) == 0)
            statuses.push_back(entry.substr(7));
    }
    return statuses;
}

class SavedPageExtraction : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(SavedPageExtraction, ListsExactlyTheExpectedRowsAndFetchesOnlyTheNamedDocument) {
    const auto& [site, form] = GetParam();
    const std::filesystem::path dir = kSavedDir / site;
    SiteFixture fixture = LoadSiteFixture(dir / ("expected-" + form + ".txt"));
    LocalWeb web;
    if (!fixture.documentFile.empty())
        web.serveFile(fixture.documentAddress, dir / fixture.documentFile);
    FakeExtractionPort port;
    port.background = fixture.background;
    CookieJar jar;

    SavedPageResult page = ReadSavedPage(dir / fixture.pageFile);
    ASSERT_TRUE(std::holds_alternative<SavedPage>(page));
    EXPECT_EQ(std::get<SavedPage>(page).address, fixture.address);
    EXPECT_EQ(std::get<SavedPage>(page).site, fixture.site);

    ExtractionResult outcome = ShowSavedPage(dir / fixture.pageFile, port, web.transport(), jar);

    EXPECT_EQ(outcome.ending, ExtractionEnding::Listed);
    EXPECT_EQ(RowsOf(port.list), fixture.rows);
    for (int i = 0; i < port.list.count(); ++i)
        EXPECT_EQ(port.list.rows()[static_cast<std::size_t>(i)].caption, std::to_string(i + 1));
    std::vector<std::string> statuses = statusesOf(port);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), fixture.status);
    std::vector<std::string> talk = port.talk();
    EXPECT_EQ(std::count(talk.begin(), talk.end(), "enabled 1"), 1);
    std::vector<std::string> expectedTargets;
    if (!fixture.documentAddress.empty())
        expectedTargets.push_back(targetOf(fixture.documentAddress));
    EXPECT_EQ(web.targets(), expectedTargets);
}

INSTANTIATE_TEST_SUITE_P(SitesAndForms, SavedPageExtraction,
                         testing::Combine(testing::Values("taobao", "tmall", "jd", "1688", "aliexpress", "mogujie",
                                                          "ebay-2026", "1688-2026"),
                                          testing::Values("html-only", "complete", "single")),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "site_" + name;
                         });

// Pages whose sections exist only once the site's scripts ran: the copies a browser saves after showing them, and
// a copy of the shown document.
INSTANTIATE_TEST_SUITE_P(RenderedPages, SavedPageExtraction,
                         testing::Combine(testing::Values("aliexpress-2025"),
                                          testing::Values("complete", "single", "dom")),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "rendered_" + name;
                         });

// A file that gives no product page: the message box, its first line on the status line, the button back,
// nothing listed and nothing fetched.
struct RefusedFile {
    const char* name;
    std::filesystem::path file;
    std::string message;
};

class SavedPageRefused : public testing::TestWithParam<RefusedFile> {};

TEST_P(SavedPageRefused, ShowsWhyAndListsNothing) {
    const RefusedFile& refused = GetParam();
    LocalWeb web;
    FakeExtractionPort port;
    CookieJar jar;

    ShowSavedPage(refused.file, port, web.transport(), jar);

    EXPECT_EQ(port.list.count(), 0);
    EXPECT_TRUE(web.targets().empty());
    const std::string firstLine = refused.message.substr(0, refused.message.find("\r\n"));
    EXPECT_EQ(port.talk(), (std::vector<std::string>{"status " + std::string(kReadingSavedPageStatus), "enabled 1",
                                                     "message " + refused.message, "status " + firstLine}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SavedPageRefused,
    testing::Values(RefusedFile{"no_address", kSavedDir / "other" / "no-address.html", NoProductAddressMessage()},
                    RefusedFile{"picture_named_as_page", kSavedDir / "other" / "picture-named-page.html",
                                std::string(kNotASavedPageMessage)},
                    RefusedFile{"missing", kSavedDir / "other" / "missing.html",
                                std::string(kSavedPageUnreadableMessage)},
                    RefusedFile{"folder", kSavedDir / "other", std::string(kSavedPageUnreadableMessage)}),
    [](const auto& info) { return std::string(info.param.name); });

// A login or security check page that the browser saved gets the refusal message of a live one: by the login
// host it was saved from (and which names no product page), or by its marker at the product's own address.
class SavedRefusalPage : public testing::TestWithParam<const char*> {};

TEST_P(SavedRefusalPage, GetsTheRefusalMessageOfALivePage) {
    LocalWeb web;
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ShowSavedPage(kSavedDir / "other" / GetParam(), port, web.transport(), jar);

    EXPECT_EQ(outcome.ending, ExtractionEnding::Refused);
    EXPECT_EQ(port.list.count(), 0);
    EXPECT_TRUE(web.targets().empty());
    EXPECT_EQ(port.talk(), (std::vector<std::string>{"status " + std::string(kReadingSavedPageStatus), "enabled 1",
                                                     "message " + std::string(kRefusalMessage),
                                                     "status " + std::string(kRefusalStatus)}));
}

INSTANTIATE_TEST_SUITE_P(Files, SavedRefusalPage, testing::Values("refusal-login.html", "refusal-check.mhtml"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.')).replace(7, 1, "_");
                         });

TEST(SavedPageRefusedFile, LongerThanTheLimitIsNotRead) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vorla-saved-too-large.html";
    { std::ofstream(file) << "<!DOCTYPE html>"; }
    std::filesystem::resize_file(file, kLargestSavedPage + 1); // sparse: costs no disk
    FakeExtractionPort port;
    LocalWeb web;
    CookieJar jar;

    ShowSavedPage(file, port, web.transport(), jar);
    std::filesystem::remove(file);

    EXPECT_EQ(port.list.count(), 0);
    EXPECT_NE(std::find(port.log.begin(), port.log.end(), "message " + std::string(kSavedPageTooLargeMessage)),
              port.log.end());
}

TEST(SavedPageNoAddressMessage, NamesWhatTheAddressOfEverySiteContains) {
    const std::string message = NoProductAddressMessage();
    for (const char* marker : {"item.taobao.com/", "detail.tmall.com/", "detail.tmall.hk", "detail.1688.com/offer/",
                               "item.jd.com/", "aliexpress.com/", "www.ebay.com/itm/", "www.opple.com.cn/index.php/"})
        EXPECT_NE(message.find(marker), std::string::npos) << marker;
}

} // namespace
