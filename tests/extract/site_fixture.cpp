// One whole extraction of a fixture folder; see site_fixture.h.
#include "site_fixture.h"

#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vorla::test {

std::vector<std::string> RowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

void ExpectFixtureExtraction(const std::filesystem::path& dir) {
    SCOPED_TRACE(dir.filename().string());
    SiteFixture fixture = LoadSiteFixture(dir / "expected.txt");
    LocalWeb web;
    web.serveFile(fixture.address, dir / fixture.pageFile);
    if (!fixture.documentFile.empty())
        web.serveFile(fixture.documentAddress, dir / fixture.documentFile);
    FakeExtractionPort port;
    port.background = fixture.background;
    CookieJar jar;

    ExtractAndShow(fixture.address, fixture.site, port, web.transport(), jar);

    std::vector<std::string> rows;
    for (const PictureRow& row : port.list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    EXPECT_EQ(rows, fixture.rows);
    for (int i = 0; i < port.list.count(); ++i)
        EXPECT_EQ(port.list.rows()[static_cast<std::size_t>(i)].caption, std::to_string(i + 1));

    std::vector<std::string> talk = port.talk();
    std::vector<std::string> statuses;
    for (const std::string& entry : talk) {
        if (entry.rfind("status ", 0) == 0)
            statuses.push_back(entry.substr(7));
    }
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), fixture.status);
    EXPECT_EQ(std::count(talk.begin(), talk.end(), "enabled 1"), 1);

    std::vector<std::string> expectedTargets = {targetOf(fixture.address)};
    if (!fixture.documentAddress.empty())
        expectedTargets.push_back(targetOf(fixture.documentAddress));
    std::vector<std::string> targets = web.targets();
    std::sort(targets.begin(), targets.end());
    std::sort(expectedTargets.begin(), expectedTargets.end());
    EXPECT_EQ(targets, expectedTargets);
}

} // namespace vorla::test
