// One whole extraction of a fixture folder; see site_fixture.h.
#include "site_fixture.h"

#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vorla::test {

SiteFixture LoadSiteFixture(const std::filesystem::path& expectedFile) {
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
        } else {
            static const std::vector<std::string> kinds = {"description", "main", "colour", "video"};
            auto kind = std::find(kinds.begin(), kinds.end(), key);
            EXPECT_NE(kind, kinds.end()) << expectedFile << ": " << line;
            fixture.rows.push_back(std::to_string(kind - kinds.begin()) + " " + value);
        }
    }
    return fixture;
}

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

    RunExtraction(fixture.address, fixture.site, port, web.transport(), jar);

    EXPECT_EQ(RowsOf(port.list), fixture.rows);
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
