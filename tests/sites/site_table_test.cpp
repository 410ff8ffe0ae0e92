#include "address_intake.h"
#include "site_profile.h"
#include "site_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vorla;

namespace {

TEST(RecogniseSite, EachSiteByItsMarkersInCodeOrder) {
    struct {
        const char* address;
        SiteCode site;
    } cases[] = {
        {"https://www.aliexpress.com/item/100.html", 1},
        {"https://de.aliexpress.com/store/product/x.html", 1},
        {"https://detail.tmall.com/item.htm?id=1", 2},
        {"https://detail.tmall.hk?id=1", 2},
        {"https://item.taobao.com/item.htm?id=1", 3},
        {"https://detail.1688.com/offer/1.html", 4},
        {"https://www.dhgate.com/store/product/x/1.html", 5},
        {"https://www.dhgate.com/product/x/1.html", 5},
        {"https://item.jd.com/1.html", 6},
        {"http://item.meilishuo.com/detail/1abcdef", 7},
        {"https://product.suning.com/0/1.html", 8},
        {"https://item.gome.com.cn/1.html", 9},
        {"http://item.vancl.com/1.html", 10},
        {"http://www.eelly.com/goods/1.html", 11},
        {"http://product.dangdang.com/1.html", 12},
        {"https://www.alibaba.com/product-detail/x_1.html", 13},
        {"https://www.ebay.com/itm/1", 14},
        {"https://shop.mogujie.com/detail/1abcdef", 15},
        {"https://item.yhd.com/item/1", 16},
        {"https://www.opple.com.cn/index.php/x", 17},
        // An earlier site's marker anywhere in the text wins.
        {"https://detail.tmall.com/item.htm?from=aliexpress.com/x", 1},
        {"https://item.jd.com/1.html?ref=item.taobao.com/", 3},
        // No marker, wrong path, wrong case.
        {"https://www.dhgate.com/wholesale/x.html", -1},
        {"https://detail.1688.com/1.html", -1},
        {"https://ITEM.TAOBAO.COM/item.htm", -1},
        {"https://item.taobao.com", -1},
        {"https://img.alicdn.com/tfscom/a.jpg", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecogniseSite(c.address), c.site) << c.address;
}

// The forms users paste today, each its site's; where a site's own markers match, they decide as before.
TEST(RecogniseSite, TheAddressFormsOfTodayWhereNoMarkerMatches) {
    struct {
        const char* address;
        SiteCode site;
    } cases[] = {
        {"https://www.aliexpress.us/item/3256805123456789.html", 1},
        {"https://aliexpress.ru/item/1005001234567890.html", 1},
        {"https://m.aliexpress.com/item/1005001234567890.html", 1},
        {"https://detail.m.tmall.com/item.htm?id=601200300411", 2},
        {"https://world.taobao.com/item/612345678901.htm", 3},
        {"https://h5.m.taobao.com/awp/core/detail.htm?id=612345678901", 3},
        {"https://m.1688.com/offer/612345678901.html", 4},
        {"https://www.dhgate.com/store/products/21168508-728459.html", 5},
        {"https://item.m.jd.com/product/100012345678.html", 6},
        {"https://www.ebay.co.uk/itm/256123456789", 14},
        {"https://www.ebay.de/itm/256123456789", 14},
        {"https://ebay.com/itm/256123456789", 14},
        {"https://www.ebay.com.au/itm/256123456789", 14},
        // A site's own marker still wins over another's form of today.
        {"https://item.taobao.com/item.htm?id=1&from=m.1688.com/offer/", 3},
        {"https://www.ebay.com.evil.example/itm/1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecogniseSite(c.address), c.site) << c.address;
}

// An address pasted without its scheme is its site's https address; any other text without "http" is not.
TEST(CheckExtractAddress, AnAddressWithoutItsSchemeIsTakenAsHttps) {
    using Outcome = ExtractAddressCheck::Outcome;
    struct {
        const char* box;
        Outcome outcome;
        const char* address;
    } cases[] = {
        {"item.taobao.com/item.htm?id=1", Outcome::Recognised, "https://item.taobao.com/item.htm?id=1"},
        {" www.ebay.de/itm/256123456789 ", Outcome::Recognised, "https://www.ebay.de/itm/256123456789"},
        {"detail.1688.com/offer/1.html", Outcome::Recognised, "https://detail.1688.com/offer/1.html"},
        {"/home/user/item.taobao.com/item.htm", Outcome::NotHttp, "/home/user/item.taobao.com/item.htm"},
        {"file:///tmp/item.taobao.com/a.html", Outcome::NotHttp, "file:///tmp/item.taobao.com/a.html"},
        {"www.example.com/item/1.html", Outcome::NotHttp, "www.example.com/item/1.html"},
    };
    for (const auto& c : cases) {
        ExtractAddressCheck check = CheckExtractAddress(c.box);
        EXPECT_EQ(check.outcome, c.outcome) << c.box;
        EXPECT_EQ(check.address, c.address) << c.box;
    }
}

TEST(ClipboardPickUp, TakesSupportedAddressesWhole) {
    struct {
        const char* clipboard;
        const char* box;
        std::optional<std::string> expected;
    } cases[] = {
        {"http://item.taobao.com/item.htm?id=1", "", "https://item.taobao.com/item.htm?id=1"},
        {"https://item.taobao.com/item.htm?id=1", "", "https://item.taobao.com/item.htm?id=1"},
        {"http://detail.tmall.hk?id=1", "", "https://detail.tmall.hk?id=1"},
        {"http://img.alicdn.com/tfscom/a.jpg", "", "https://img.alicdn.com/tfscom/a.jpg"},
        {"http://item.jd.com/1.html", "", "http://item.jd.com/1.html"},
        {"see http://item.taobao.com/x now", "", "see http://item.taobao.com/x now"},
        {"  http://item.jd.com/1.html\n", "", "  http://item.jd.com/1.html\n"},
        {"HTTP://item.taobao.com/x", "", "HTTP://item.taobao.com/x"},
        {"https://www.aliexpress.com/item/1.html", "", "https://www.aliexpress.com/item/1.html"},
        {"https://www.aliexpress.com/store/1", "", "https://www.aliexpress.com/store/1"},
        {"https://www.dhgate.com/product/x.html", "", "https://www.dhgate.com/product/x.html"},
        {"https://shop.mogujie.com/detail/1abcdef", "", "https://shop.mogujie.com/detail/1abcdef"},
        {"https://www.opple.com.cn/index.php/x", "", "https://www.opple.com.cn/index.php/x"},
        // Not picked up: no marker, or an AliExpress path the pick-up does not know.
        {"https://www.aliexpress.com/w/wholesale.html", "", std::nullopt},
        {"https://img.alicdn.com/imgextra/a.jpg", "", std::nullopt},
        {"hello", "", std::nullopt},
        {"", "", std::nullopt},
        // Already in the box: nothing happens, the list is not cleared again.
        {"https://item.jd.com/1.html", "https://item.jd.com/1.html", std::nullopt},
        {"http://item.taobao.com/x", "https://item.taobao.com/x", std::nullopt},
        {"https://item.jd.com/1.html", "https://item.jd.com/1.html ", "https://item.jd.com/1.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardPickUp(c.clipboard, c.box), c.expected) << c.clipboard;
}

TEST(CheckExtractAddress, TrimsThenTestsTheSchemeThenRecognises) {
    using Outcome = ExtractAddressCheck::Outcome;
    struct {
        const char* box;
        Outcome outcome;
        const char* address;
        SiteCode site;
    } cases[] = {
        {"  \t https://item.taobao.com/item.htm?id=1 \r\n", Outcome::Recognised,
         "https://item.taobao.com/item.htm?id=1", 3},
        {"\xE3\x80\x80https://item.jd.com/1.html\xC2\xA0", Outcome::Recognised, "https://item.jd.com/1.html", 6},
        {"\x01\x7Fhttps://detail.tmall.hk", Outcome::Recognised, "https://detail.tmall.hk", 2},
        {"HTTPS://item.taobao.com/item.htm", Outcome::NotHttp, "HTTPS://item.taobao.com/item.htm", -1},
        {"see https://item.taobao.com/item.htm", Outcome::NotHttp, "see https://item.taobao.com/item.htm", -1},
        {"", Outcome::NotHttp, "", -1},
        {"htt", Outcome::NotHttp, "htt", -1},
        {"https://example.com/", Outcome::Unrecognised, "https://example.com/", -1},
        {"https://img.alicdn.com/tfscom/a.jpg", Outcome::Unrecognised, "https://img.alicdn.com/tfscom/a.jpg", -1},
    };
    for (const auto& c : cases) {
        ExtractAddressCheck check = CheckExtractAddress(c.box);
        EXPECT_EQ(check.outcome, c.outcome) << c.box;
        EXPECT_EQ(check.address, c.address) << c.box;
        EXPECT_EQ(check.site, c.site) << c.box;
    }
}

TEST(PickUpMarkers, OtherMarkersRepeatTheSiteTableForTheirSites) {
    const auto& other = OtherPickUpMarkers();
    for (SiteCode site : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
        for (const std::string& marker : ProfileOf(site).markers)
            EXPECT_TRUE(ContainsAnyMarker(marker, other)) << marker;
    }
    EXPECT_EQ(AliPickUpMarkers().size(), 5u);
    EXPECT_EQ(other.size(), 16u);
}

} // namespace
