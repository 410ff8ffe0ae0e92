#include "description_address.h"
#include "rule_book.h"
#include "site_fixture.h"
#include "site_profile.h"
#include "text_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace vorla;

namespace {

struct Row {
    PictureKind kind;
    std::string address;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << static_cast<int>(row.kind) << ' ' << row.address;
}

constexpr auto D = PictureKind::DescriptionPicture;
constexpr auto M = PictureKind::MainPicture;
constexpr auto C = PictureKind::ColourPicture;

struct Options {
    bool mainAndColour = true;
    bool background = true;
};

// What the extraction does with the texts of one product, without fetching: the rules in the job's order.
struct Listing {
    std::vector<Row> rows;
    std::string descriptionAddress;
};

Listing listPictures(SiteCode site, const std::string& pageAddress, const std::string& page,
                     const std::string& document, Options options = {}) {
    PictureList list;
    DirectPictureListPort port(list);
    Listing listing;
    const SiteRules& rules = RuleBook::forSite(site);
    if (options.mainAndColour)
        RuleBook::apply(port, page, rules.gallery, site);
    if (rules.descriptionInPage) {
        RuleBook::apply(port, page, rules.inPageDescription, site);
    } else {
        listing.descriptionAddress = FindDescriptionAddress(page, site, pageAddress);
        if (options.mainAndColour) {
            if (auto video = RuleBook::videoAddress(rules.video, page))
                list.append(PictureKind::ProductVideo, *video);
        }
        RuleBook::apply(port, RuleBook::prepare(document, rules.preparation), rules.documentDescription, site,
                        [&](RuleCondition) { return options.background; });
    }
    for (const PictureRow& row : list.rows())
        listing.rows.push_back({row.kind, row.address});
    return listing;
}

// Each site's whole listing is shown end to end by its product page under tests/fixtures/sites. Here: the
// listing with the options off, which those pages never show, and behaviour no page there shows.

// A site's fixture page and document, decoded as the extraction decodes them.
struct SiteTexts {
    SiteCode site = kSiteUnknown;
    std::string address;
    std::string page;
    std::string document;
};

SiteTexts loadTexts(const std::string& name) {
    const test::SiteFixture fixture = test::loadFixture(name);
    const TextEncoding encoding = ReplyEncoding(fixture.site);
    SiteTexts texts{fixture.site, fixture.address, DecodeText(test::readSiteFile(name, fixture.pageFile), encoding),
                    ""};
    if (!fixture.documentFile.empty())
        texts.document = DecodeText(test::readSiteFile(name, fixture.documentFile), encoding);
    return texts;
}

Listing listPictures(const SiteTexts& texts, Options options) {
    return listPictures(texts.site, texts.address, texts.page, texts.document, options);
}

std::vector<Row> rowsOfKind(const std::vector<Row>& rows, PictureKind kind) {
    std::vector<Row> result;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(result),
                 [kind](const Row& row) { return row.kind == kind; });
    return result;
}

TEST(SitePictures, WithoutTheMainOptionOnlyDescriptionPicturesAreListed) {
    for (const std::string& name : test::kSiteFixtureNames) {
        const SiteTexts texts = loadTexts(name);
        const Listing all = listPictures(texts, {});
        const Listing listing = listPictures(texts, {.mainAndColour = false});
        // Pictures the gallery listed first now come as description pictures where the description has them.
        for (const Row& row : listing.rows)
            EXPECT_EQ(row.kind, D) << name << ' ' << row.address;
        EXPECT_GE(listing.rows.size(), rowsOfKind(all.rows, D).size()) << name;
        EXPECT_EQ(listing.descriptionAddress, all.descriptionAddress) << name;
    }
}

TEST(SitePictures, BackgroundOptionAddsBackgroundMaterialOnlyWhereARuleTakesIt) {
    for (const std::string& name : test::kSiteFixtureNames) {
        const SiteTexts texts = loadTexts(name);
        const Listing with = listPictures(texts, {.background = true});
        const Listing without = listPictures(texts, {.background = false});
        const SiteCode site = texts.site;
        const bool hasBackgroundRule = site == 1 || site == 2 || site == 3 || site == 5 || site == 14;
        ASSERT_GE(with.rows.size(), without.rows.size()) << name;
        const std::size_t extra = with.rows.size() - without.rows.size();
        EXPECT_EQ(extra > 0, hasBackgroundRule) << name;
        // The background rows come last.
        EXPECT_EQ(std::vector<Row>(with.rows.begin(), with.rows.end() - static_cast<std::ptrdiff_t>(extra)),
                  without.rows)
            << name;
    }
}

// Rules taken literally where no product page of the fixtures goes.
TEST(SitePictures, RulesAreTakenLiterally) {
    struct Case {
        const char* what;
        SiteCode site;
        std::string pageAddress;
        std::string page;
        std::string document;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"the start token \"http leaves \"s://\" of an https address, which no step repairs",
         kSiteMogujie,
         "https://shop.mogujie.com/detail/1m3n5p7?acm=3.ms.1.0.1",
         R"~(<script>var detailInfo = {topImages: ["http://s11.mogucdn.com/a_640x960.jpg","https://s11.mogucdn.com/b_640x960.jpg"],
skuInfo: {"attribute":"颜色","skus":[{"img":"http://s11.mogucdn.com/c_100x100.jpg"}]}, listBanner: []};</script>)~",
         R"~({"result":{"detailImage":[{"list":["http:\u002F\u002Fs11.mogucdn.com\u002Fd1.jpg"]}]}})~",
         {{M, "http://s11.mogucdn.com/a_640x960.jpg"},
          {M, "s://s11.mogucdn.com/b_640x960.jpg"},
          {C, "http://s11.mogucdn.com/c_100x100.jpg"},
          {D, "http://s11.mogucdn.com/d1.jpg"}}},
        {"an address without host stays as it is",
         kSiteOpple,
         "https://www.opple.com.cn/index.php/catalog/product/view/id/77",
         R"~(<div class="slideshow productsldieshow"><ul><li><img src="/media/catalog/product/a.jpg"></li></ul></div>
<div class="d-line"><p><img src="/media/catalog/product/a.jpg"><img src="/media/wysiwyg/d1.jpg"></p></div><div class="toCartBtn"></div>)~",
         "",
         {{M, "/media/catalog/product/a.jpg"}, {D, "/media/wysiwyg/d1.jpg"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listPictures(c.site, c.pageAddress, c.page, c.document).rows, c.rows) << c.what;
}

TEST(RuleBook, BackgroundOptionIsAskedWhenItsRuleIsReached) {
    // A port that notes the order of appends and option reads.
    std::vector<std::string> events;
    class NotingPort : public PictureListPort {
    public:
        explicit NotingPort(std::vector<std::string>& events) : m_events(events) {}
        bool appendIfNew(PictureKind kind, const std::string& address) override {
            m_events.push_back(address);
            return m_list.appendIfNew(kind, address);
        }
        int rowCount() override { return m_list.count(); }

    private:
        std::vector<std::string>& m_events;
        PictureList m_list;
    } port(events);
    std::string document = R"(<td background="//h/bg.jpg"><img src="//h/a.jpg">)";
    RuleBook::apply(port, document, RuleBook::forSite(kSiteTaobao).documentDescription, kSiteTaobao,
                    [&](RuleCondition condition) {
                        EXPECT_EQ(condition, RuleCondition::BackgroundOption);
                        events.push_back("asked");
                        return true;
                    });
    EXPECT_EQ(events, (std::vector<std::string>{"https://h/a.jpg", "asked", "https://h/bg.jpg"}));
    // Without a callback the conditional rule is left out.
    events.clear();
    RuleBook::apply(port, document, RuleBook::forSite(kSiteTaobao).documentDescription, kSiteTaobao);
    EXPECT_EQ(events, (std::vector<std::string>{"https://h/a.jpg"}));
}

TEST(RuleBook, DescriptionIsInThePageForExactlySevenSites) {
    for (SiteCode site = -1; site <= kLastSite + 1; ++site) {
        const SiteRules& rules = RuleBook::forSite(site);
        bool inPage = site == 8 || site == 10 || site == 11 || site == 12 || site == 13 || site == 16 || site == 17;
        bool known = site >= kFirstSite && site <= kLastSite;
        EXPECT_EQ(rules.descriptionInPage, inPage) << site;
        EXPECT_EQ(rules.inPageDescription.empty(), !inPage) << site;
        EXPECT_EQ(rules.documentDescription.empty(), inPage || !known) << site;
        EXPECT_EQ(rules.gallery.empty(), !known) << site;
    }
}

TEST(RuleBook, VideoAddress) {
    struct {
        SiteCode site;
        const char* page;
        std::optional<std::string> address;
    } cases[] = {
        {kSiteTmall, R"({"valFlashUrl":"//v.h/1.swf","x":1})", "http://v.h/1.swf"},
        {kSiteTmall, R"({"valFlashUrl":"https://v.h/1.swf"})", "http://tps://v.h/1.swf"},
        {kSiteTmall, R"({"valFlashUrl":"//v.h/1.swf)", "http://"},
        {kSiteTmall, R"({"valFlashUrl":")", "http://"},
        {kSiteTmall, R"({"valFlashUrl":"图片/a"})", "http:///a"},
        {kSiteTmall, R"({"videoId":"123"})", std::nullopt},
        {kSiteTaobao, R"({"videoId":"123","x":"y"})", "http://cloud.video.taobao.com/videoapi/info.php?vid=123"},
        {kSiteTaobao, R"({"videoId":"123)", "http://cloud.video.taobao.com/videoapi/info.php?vid="},
        {kSiteTaobao, R"({"VideoId":"123"})", std::nullopt},
        {kSiteJD, R"({"videoId":"123","valFlashUrl":"//v"})", std::nullopt},
        {kSiteUnknown, R"({"videoId":"123"})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleBook::videoAddress(RuleBook::forSite(c.site).video, c.page), c.address) << c.page;
}

} // namespace
