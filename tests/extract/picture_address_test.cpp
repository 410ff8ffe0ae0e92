#include "picture_address.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

struct NormaliseCase {
    SiteCode site;
    const char* token;
    const char* expected; // "" when the token is rejected
};

class Normalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, GivesTheCleanedAddressOrRejects) {
    const NormaliseCase& c = GetParam();
    EXPECT_EQ(NormalisePictureAddress(c.token, c.site), c.expected) << "site " << c.site << ", token " << c.token;
}

// H stands for a host name.
const NormaliseCase kCommonSteps[] = {
    {kSiteTaobao, "", ""},
    {kSiteOpple, "", ""},
    {kSiteEbay, "", ""},
    {kSiteAliExpress, "?x=1", ""},
    {kSiteTaobao, "//H/imgextra/i1/abc.jpg_.webp", "https://H/imgextra/i1/abc.jpg"},
    {kSiteGome, "://H/p/1.jpg?x=1", "http://H/p/1.jpg"},
    {kSiteGome, "s://H/p/1.jpg", "s://H/p/1.jpg"},
    {kSiteGome, "/H/p/1.jpg", "/H/p/1.jpg"},
    {kSiteSuning, "//H/a/b(1).jpg", "https://H/a/b(1"},
    {kSiteSuning, "//H/a/b.jpg?w=1)x", "https://H/a/b.jpg"},
    {kSiteSuning, "//H/a/b.jpg)?x", "https://H/a/b.jpg"},
    {kSiteMogujie, "//H/a.jpg_.webp_.webp", "https://H/a.jpg_.webp"},
    {kSiteMogujie, "//H/a.jpg_.webp?x=1", "https://H/a.jpg"},
    {kSiteNone, "//H/a.jpg", "https://H/a.jpg"},
    {kSiteUnknown, "//H/spaceball.gif", "https://H/spaceball.gif"},
    {kSiteTaobao, "//", "https://"},
    {kSiteTaobao, "//H/商品/图.jpg", "https://H/商品/图.jpg"},
};
INSTANTIATE_TEST_SUITE_P(CommonSteps, Normalise, testing::ValuesIn(kCommonSteps));

const NormaliseCase kSiteRules[] = {
    // Tmall
    {kSiteTmall, "//H/a/spaceball.gif", ""},
    {kSiteTmall, "//H/x/online.aw?v=1", ""},
    {kSiteTmall, "//H/page.htm", "https://H/page.htm"},
    {kSiteAlibaba, "//H/a/spaceball.gif", "https://H/a/spaceball.gif"},
    // Taobao
    {kSiteTaobao, "//H/page.htm", ""},
    {kSiteTaobao, "//H/promotion_image.php", ""},
    {kSiteTaobao, "//H/online.aw", ""},
    {kSiteTaobao, "//H/spaceball.gif", ""},
    {kSiteTaobao, "//gqrcode.alicdn.com/img?text=x", ""},
    {kSiteTaobao, "//H/wangwang/smiley/1.png", ""},
    {kSiteTaobao, "//H/onlineXaw", "https://H/onlineXaw"},
    {kSiteTaobao, "//H/page.HTM", "https://H/page.HTM"},
    // 1688
    {kSite1688, "//H/startFlag.gif", ""},
    {kSite1688, "//H/endFlag.gif", ""},
    {kSite1688, "//H/spaceball.gif", ""},
    {kSite1688, "//H/online.aw", ""},
    {kSite1688, "//H/endFlag.gif.jpg", "https://H/endFlag.gif.jpg"},
    // JD
    {kSiteJD, "//H/a.jpg')", "https://H/a.jpg"},
    {kSiteJD, "//H/a.jpg''", "https://H/a.jpg'"},
    {kSiteTmall, "//H/a.jpg'", "https://H/a.jpg'"},
    // Vancl
    {kSiteVancl, "//H/product/small/1.jpg", "https://H/product/big/1.jpg"},
    {kSiteVancl, "//H/SMALL/1.jpg", "https://H/SMALL/1.jpg"},
    {kSiteVancl, "//H/small/x/SMALL/1.jpg", "https://H/big/x/big/1.jpg"},
    {kSiteGome, "//H/small/1.jpg", "https://H/small/1.jpg"},
    // Dangdang
    {kSiteDangdang, "//H/x_w_1.jpg", "https://H/x_u_1.jpg"},
    {kSiteDangdang, "//H/x_W_1_w_2.jpg", "https://H/x_u_1_u_2.jpg"},
    {kSiteDangdang, "//H/x_W_1.jpg", "https://H/x_W_1.jpg"},
    // Alibaba
    {kSiteAlibaba, "//H/img-placeholder.png", ""},
    // eBay
    {kSiteEbay, "https:\\u002F\\u002FH\\u002Fimages\\u002Fa.jpg", "https://H/images/a.jpg"},
    {kSiteEbay, "https:\\u002f\\u002fH\\u002fa.jpg", "https:/u002f/u002fH/u002fa.jpg"},
    {kSiteEbay, "//H/x.js", ""},
    {kSiteEbay, "//H/x.ashx", ""},
    {kSiteEbay, "//H/x.htm", ""},
    {kSiteEbay, "//H/\" + path + \"/a.jpg", ""},
    {kSiteEbay, "//H/+url+/a.jpg", ""},
    {kSiteEbay, "\\\\H\\a.jpg", "//H/a.jpg"},
    // Yhd
    {kSiteYhd, "//H/a/b_50x50.jpg", "https://H/a/b.jpg"},
    {kSiteYhd, "//H/a/b_50x50.JPG", "https://H/a/b_50x50.JPG"},
};
INSTANTIATE_TEST_SUITE_P(SiteRules, Normalise, testing::ValuesIn(kSiteRules));

} // namespace
