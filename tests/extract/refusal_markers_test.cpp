// Pages a site shows instead of the product: recognised by where the reply came from or by what it holds.
#include "refusal_markers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

using namespace vorla;

namespace {

const std::filesystem::path kRefusalsDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "refusals";

std::string readFixture(const std::string& name) {
    std::ifstream in(kRefusalsDir / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct AddressCase {
    const char* name;
    std::string finalAddress;
    SiteCode site;
    std::optional<std::string> reason;
};

class RefusalByAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(RefusalByAddress, ReadsTheHostAndPath) {
    const AddressCase& c = GetParam();
    std::optional<Refusal> refusal = FindRefusal(c.finalAddress, "<html><body>ordinary</body></html>", c.site);
    ASSERT_EQ(refusal.has_value(), c.reason.has_value());
    if (refusal) {
        EXPECT_EQ(refusal->reason, *c.reason);
    }
}

const std::optional<std::string> kNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalByAddress,
    testing::Values(
        AddressCase{"taobao_login", "https://login.taobao.com/member/login.jhtml?redirectURL=https%3A%2F%2Fitem",
                    kSiteTaobao, "登录页面 login.taobao.com"},
        // A login host counts for every site: a Tmall page may send its visitor to Taobao's login.
        AddressCase{"tmall_to_taobao_login", "https://login.taobao.com/", kSiteTmall, "登录页面 login.taobao.com"},
        AddressCase{"tmall_login_upper_case", "https://LOGIN.TMALL.COM/?x=1", kSiteTmall, "登录页面 login.tmall.com"},
        AddressCase{"offer_login", "https://login.1688.com/member/signin.htm", kSite1688, "登录页面 login.1688.com"},
        AddressCase{"jd_passport", "https://passport.jd.com/new/login.aspx?ReturnUrl=x", kSiteJD,
                    "登录页面 passport.jd.com"},
        AddressCase{"jd_mobile_login", "https://plogin.m.jd.com/login/login", kSiteJD, "登录页面 plogin.m.jd.com"},
        AddressCase{"jd_risk_handler", "https://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=x", kSiteJD,
                    "风险验证页面 cfe.m.jd.com/privatedomain/risk_handler"},
        AddressCase{"aliexpress_login", "https://login.aliexpress.com/?return_url=x", kSiteAliExpress,
                    "登录页面 login.aliexpress.com"},
        AddressCase{"ebay_signin", "https://signin.ebay.com/ws/eBayISAPI.dll?SignIn", kSiteEbay,
                    "登录页面 signin.ebay.com"},
        // Other pages of the same hosts, and hosts that merely contain a login host's name, are no refusal.
        AddressCase{"jd_other_cfe_page", "https://cfe.m.jd.com/privatedomain/other", kSiteJD, kNone},
        AddressCase{"login_name_in_path", "https://item.taobao.com/login.taobao.com/item.htm", kSiteTaobao, kNone},
        AddressCase{"login_name_as_subdomain", "https://login.taobao.com.example.invalid/", kSiteTaobao, kNone},
        AddressCase{"product_page", "https://item.taobao.com/item.htm?id=1", kSiteTaobao, kNone},
        AddressCase{"unreadable_address", "not an address", kSiteTaobao, kNone},
        AddressCase{"empty_address", "", kSiteTaobao, kNone}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

struct PageCase {
    const char* name;
    std::string fixture;
    SiteCode site;
    std::optional<std::string> reason;
};

class RefusalByPage : public testing::TestWithParam<PageCase> {};

TEST_P(RefusalByPage, ReadsThePageMarkers) {
    const PageCase& c = GetParam();
    std::optional<Refusal> refusal = FindRefusal("https://item.example.invalid/1", readFixture(c.fixture), c.site);
    ASSERT_EQ(refusal.has_value(), c.reason.has_value());
    if (refusal) {
        EXPECT_EQ(refusal->reason, *c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalByPage,
    testing::Values(PageCase{"security_check", "security_check.html", kSiteTaobao, "安全验证页面"},
                    PageCase{"punish", "punish.html", kSiteTmall, "安全验证页面"},
                    PageCase{"access_denied_references", "access_denied.html", kSiteEbay, "拒绝访问页面"},
                    PageCase{"access_denied_plain", "access_denied_plain.html", kSiteJD, "拒绝访问页面"},
                    // The Taobao family's markers are theirs: another site's page with them is read as usual.
                    PageCase{"security_check_on_jd", "security_check.html", kSiteJD, kNone},
                    // punish, x5secdata and _____tmd_____ in an ordinary page's scripts are no sign.
                    PageCase{"ordinary_page", "ordinary_taobao.html", kSiteTaobao, kNone},
                    PageCase{"login_form_without_redirect", "login.html", kSiteTaobao, kNone}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// A long product page that mentions a refusal page's words (a book title, an article about captchas) is no
// refusal page: the denial page is a few hundred bytes, the security check some ten kilobytes.
TEST(RefusalByPage, LongPageWithTheWordsOfARefusalIsOrdinary) {
    for (const auto& [fixture, site, longer] :
         {std::tuple{"access_denied_plain.html", kSiteEbay, std::size_t(32 * 1024)},
          std::tuple{"security_check.html", kSiteTaobao, std::size_t(600 * 1024)}}) {
        std::string page = readFixture(fixture);
        EXPECT_TRUE(FindRefusal("https://www.ebay.com/itm/1", page, site)) << fixture;
        page += std::string(longer, ' ');
        EXPECT_FALSE(FindRefusal("https://www.ebay.com/itm/1", page, site)) << fixture;
    }
}

// The punish marker needs both of its texts.
TEST(RefusalByPage, PunishMarkerNeedsTheConfigAndTheWord) {
    EXPECT_FALSE(FindRefusal("", R"(<script>window._config_ = {"action":"captcha"};</script>)", kSiteTmall));
    EXPECT_TRUE(
        FindRefusal("", R"(<script>window._config_ = {"action":"captcha","u":"/punish"};</script>)", kSiteTmall));
}

} // namespace
