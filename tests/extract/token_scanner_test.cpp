#include "token_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorla;

namespace {

std::vector<std::string> addressesOf(const PictureList& list) {
    std::vector<std::string> result;
    for (const PictureRow& row : list.rows())
        result.push_back(row.address);
    return result;
}

struct ScanCase {
    const char* name;
    std::string text;
    const char* sectionStart;
    const char* sectionEnd;
    std::vector<std::string> expected;
};

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, ListsTheTokensOfTheSection) {
    const ScanCase& c = GetParam();
    PictureList list;
    DirectPictureListPort port(list);
    ScanPictureTokens(port, c.text, "src=\"", "\"", c.sectionStart, c.sectionEnd, PictureKind::MainPicture,
                      ScanMode::Normalise, kSiteGome);
    EXPECT_EQ(addressesOf(list), c.expected);
}

const ScanCase kScanCases[] = {
    {"WholeText", R"(src="//h/1.jpg" x src="//h/2.jpg")", "ALL", "", {"https://h/1.jpg", "https://h/2.jpg"}},
    {"AllIsCaseSensitive", R"(src="//h/1.jpg")", "all", "", {}},
    {"Section", R"(src="//h/0.jpg" <ul>src="//h/1.jpg"</ul> src="//h/2.jpg")", "<ul>", "</ul>", {"https://h/1.jpg"}},
    {"SectionStartMissing", R"(src="//h/1.jpg" src="//h/2.jpg")", "<ul>", "</ul>", {}},
    {"SectionEndOnlyBeforeStart", R"(</ul> <ul>src="//h/1.jpg")", "<ul>", "</ul>", {}},
    {"SectionEndEmpty", R"(<ul>src="//h/1.jpg")", "<ul>", "", {}},
    {"FirstSectionOnly", R"(<ul>src="//h/1.jpg"</ul><ul>src="//h/2.jpg"</ul>)", "<ul>", "</ul>", {"https://h/1.jpg"}},
    {"EmptyToken", R"(src="" src="//h/1.jpg")", "ALL", "", {"https://h/1.jpg"}},
    {"BlankToken", "src=\" \t\" src=\"//h/1.jpg\"", "ALL", "", {"https://h/1.jpg"}},
    {"LastStartWithoutEnd", R"(src="//h/1.jpg" src="//h/2.jpg)", "ALL", "", {"https://h/1.jpg"}},
    {"DuplicateListedOnce",
     R"(src="//h/1.jpg" src="//h/1.jpg" src="//h/2.jpg")",
     "ALL",
     "",
     {"https://h/1.jpg", "https://h/2.jpg"}},
    {"DuplicateAfterNormalising", R"(src="//h/1.jpg?a" src="https://h/1.jpg?b")", "ALL", "", {"https://h/1.jpg"}},
    {"CaseDiffersListedAgain", R"(src="//h/a.jpg" src="//h/A.jpg")", "ALL", "", {"https://h/a.jpg", "https://h/A.jpg"}},
    // The next pass searches right after the start token just consumed, so a start token inside a token counts.
    {"StartInsideToken", R"(src="x src="//h/1.jpg")", "ALL", "", {"x src=", "https://h/1.jpg"}},
    {"StartTokenCaseSensitive", R"(SRC="//h/1.jpg")", "ALL", "", {}},
    {"Utf8Token", R"(src="//h/图片.jpg")", "ALL", "", {"https://h/图片.jpg"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Scan, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(Scan, RowsCarryKindCaptionAndPendingStatusAndNumberingHasNoGap) {
    PictureList list;
    DirectPictureListPort port(list);
    std::string page = R"(a="//h/1.jpg" a="//h/1.jpg" a="//h/2.jpg")";
    ScanPictureTokens(port, page, "a=\"", "\"", "ALL", "", PictureKind::ColourPicture, ScanMode::Normalise, 9);
    ScanPictureTokens(port, page, "a=\"", "\"", "ALL", "", PictureKind::MainPicture, ScanMode::Normalise, 9);
    ASSERT_EQ(list.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.rows()[i].caption, std::to_string(i + 1));
        EXPECT_EQ(list.rows()[i].kind, PictureKind::ColourPicture);
        EXPECT_EQ(list.rows()[i].status, "-");
    }
}

TEST(Scan, CutModeCutsAtTheLastUnderscoreAnywhere) {
    struct {
        const char* token;
        const char* expected;
    } cases[] = {
        {"//h/a.jpg_60x60.jpg", "https://h/a.jpg"},
        {"//h_x/a/b.jpg", "https://h"},
        {"//h/a.jpg", "https://h/a.jpg"},
        {"//h/a.jpg_", "https://h/a.jpg"},
        {"_", ""},
    };
    for (const auto& c : cases) {
        PictureList list;
        DirectPictureListPort port(list);
        std::string page = std::string("<i>") + c.token + "</i>";
        ScanPictureTokens(port, page, "<i>", "</i>", "ALL", "", PictureKind::MainPicture, ScanMode::NormaliseAndCut,
                          kSiteTmall);
        std::vector<std::string> expected;
        if (*c.expected)
            expected.push_back(c.expected);
        EXPECT_EQ(addressesOf(list), expected) << c.token;
    }
    EXPECT_EQ(CutAtLastUnderscore("a_b_c"), "a_b");
    EXPECT_EQ(CutAtLastUnderscore("abc"), "abc");
    EXPECT_EQ(CutAtLastUnderscore(""), "");
}

TEST(Scan, JDAndVanclCompleteTheirStoredAddresses) {
    struct {
        SiteCode site;
        PictureKind kind;
        const char* token;
        const char* stored;
    } cases[] = {
        {kSiteJD, PictureKind::MainPicture, "jfs/t1/a.jpg", "http://img10.360buyimg.com/imgzone/jfs/t1/a.jpg"},
        {kSiteJD, PictureKind::DescriptionPicture, "30.360buyimg.com/a.jpg", "http://img30.360buyimg.com/a.jpg"},
        {kSiteJD, PictureKind::ColourPicture, "//h/a.jpg", "https://h/a.jpg"},
        {kSiteVancl, PictureKind::MainPicture, "//h/small/a.jpg", "https://h/big/a.jpg"},
        {kSiteVancl, PictureKind::DescriptionPicture, "//h/small/a.jpg", "https://h/big/a.jpg"},
    };
    for (const auto& c : cases) {
        PictureList list;
        DirectPictureListPort port(list);
        std::string page = std::string("<i>") + c.token + "</i><i>" + c.token + "</i>";
        ScanPictureTokens(port, page, "<i>", "</i>", "ALL", "", c.kind, ScanMode::Normalise, c.site);
        EXPECT_EQ(addressesOf(list), std::vector<std::string>{c.stored}) << c.token;
    }
}

TEST(Scan, DuplicateTestComparesTheStoredAddress) {
    // JD: the same picture as a main picture (stored with the /imgzone/ prefix) and as a plain token.
    PictureList list;
    DirectPictureListPort port(list);
    ScanPictureTokens(port, "<i>a.jpg</i>", "<i>", "</i>", "ALL", "", PictureKind::MainPicture, ScanMode::Normalise,
                      kSiteJD);
    ScanPictureTokens(port, "<i>a.jpg</i><i>http://img10.360buyimg.com/imgzone/a.jpg</i>", "<i>", "</i>", "ALL", "",
                      PictureKind::ColourPicture, ScanMode::Normalise, kSiteJD);
    EXPECT_EQ(addressesOf(list), (std::vector<std::string>{"http://img10.360buyimg.com/imgzone/a.jpg", "a.jpg"}));
}

// A port whose appends fail in a chosen way.
class FailingPort : public PictureListPort {
public:
    enum class Failure { OtherError, Closed };
    FailingPort(Failure failure, int failingCall) : m_failure(failure), m_failingCall(failingCall) {}

    bool appendIfNew(PictureKind kind, const std::string& address) override {
        if (++m_calls == m_failingCall) {
            if (m_failure == Failure::Closed)
                throw PortClosed();
            throw std::runtime_error("list refused the row");
        }
        return m_list.appendIfNew(kind, address);
    }
    int rowCount() override { return m_list.count(); }

    PictureList m_list;
    int m_calls = 0;

private:
    Failure m_failure;
    int m_failingCall;
};

const std::string kThreePictures = R"(src="//h/1.jpg" src="//h/2.jpg" src="//h/3.jpg")";

TEST(Scan, FailedAppendIsSkippedAndTheScanGoesOn) {
    FailingPort port(FailingPort::Failure::OtherError, 2);
    ScanPictureTokens(port, kThreePictures, "src=\"", "\"", "ALL", "", PictureKind::MainPicture, ScanMode::Normalise,
                      kSiteGome);
    EXPECT_EQ(addressesOf(port.m_list), (std::vector<std::string>{"https://h/1.jpg", "https://h/3.jpg"}));
}

TEST(Scan, ClosedWindowEndsTheScan) {
    FailingPort port(FailingPort::Failure::Closed, 2);
    EXPECT_THROW(ScanPictureTokens(port, kThreePictures, "src=\"", "\"", "ALL", "", PictureKind::MainPicture,
                                   ScanMode::Normalise, kSiteGome),
                 PortClosed);
    EXPECT_EQ(port.m_calls, 2);
    EXPECT_EQ(port.m_list.count(), 1);
}

TEST(Scan, EmptyTokensOfARuleYieldNothing) {
    PictureList list;
    DirectPictureListPort port(list);
    ScanPictureTokens(port, kThreePictures, "", "\"", "ALL", "", PictureKind::MainPicture, ScanMode::Normalise, 9);
    ScanPictureTokens(port, kThreePictures, "src=\"", "", "ALL", "", PictureKind::MainPicture, ScanMode::Normalise, 9);
    EXPECT_EQ(list.count(), 0);
}

// Texts that once could have made the scan slow or large: each must give the rows shown, quickly. A scan that
// re-read the rest of the text for every start token would take minutes here.
TEST(Scan, HostileTextsGiveBoundedWork) {
    const std::size_t big = 4 << 20;
    std::string manyStartsNoEnd;
    while (manyStartsNoEnd.size() < big)
        manyStartsNoEnd += "background:url(";
    std::string manyStartsOneEnd = manyStartsNoEnd + ")";
    std::string longToken = "background:url(//h/" + std::string(big, 'a') + ")";
    std::string longTokenWithQuery = "background:url(//h/a.jpg?" + std::string(big, 'a') + ")";
    std::string binary;
    for (std::size_t i = 0; i < big; ++i)
        binary.push_back(static_cast<char>((i * 7919) % 256));

    struct {
        const char* name;
        const std::string& text;
        std::size_t rows;
    } cases[] = {
        {"many start tokens, no end", manyStartsNoEnd, 0},
        // Only the tokens that end within an address's length of the end are addresses.
        {"many start tokens, one end far away", manyStartsOneEnd, kLongestAddressBytes / 15},
        {"one token longer than any address", longToken, 0},
        {"long token whose address part is short", longTokenWithQuery, 1},
        {"binary", binary, 0},
    };
    for (const auto& c : cases) {
        PictureList list;
        DirectPictureListPort port(list);
        ScanPictureTokens(port, c.text, "background:url(", ")", "ALL", "", PictureKind::ColourPicture,
                          ScanMode::NormaliseAndCut, kSiteTaobao);
        EXPECT_EQ(list.rows().size(), c.rows) << c.name;
    }
}

TEST(Scan, AddressUpToTheLimitIsKeptAndLongerIsDropped) {
    for (std::size_t length : {kLongestAddressBytes, kLongestAddressBytes + 1}) {
        PictureList list;
        DirectPictureListPort port(list);
        std::string token = "http://h/" + std::string(length - 9, 'a');
        ScanPictureTokens(port, "<i>" + token + "</i>", "<i>", "</i>", "ALL", "", PictureKind::MainPicture,
                          ScanMode::Normalise, kSiteGome);
        EXPECT_EQ(list.count(), length <= kLongestAddressBytes ? 1 : 0) << length;
    }
}

} // namespace
