#include "browser_message.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vorla {
namespace {

using nlohmann::json;

struct AddressCase {
    const char* address;
    SiteCode site;
};

class ProductPageSiteTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ProductPageSiteTest, RecognisesOnlyTheSitesOwnHostAndPath) {
    EXPECT_EQ(ProductPageSite(GetParam().address), GetParam().site) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ProductPageSiteTest,
    ::testing::Values(AddressCase{"https://www.eelly.com/goods/3012345.html", 11},
                      AddressCase{"https://item.taobao.com/item.htm?id=1", 3},
                      AddressCase{"http://item.jd.com/100012043978.html", 6},
                      AddressCase{"https://de.aliexpress.com/item/1005001.html", 1},
                      AddressCase{"https://detail.tmall.hk/hk/item.htm?id=1", 2},
                      // A marker in the query, another host, a look-alike host, a user name, a port, no web
                      // address: none is a product page of ours.
                      AddressCase{"https://evil.example/?next=https://item.taobao.com/item.htm", kSiteUnknown},
                      AddressCase{"https://item.taobao.com.evil.example/item.htm?id=1", kSiteUnknown},
                      AddressCase{"https://notitem.taobao.com/item.htm?id=1", kSiteUnknown},
                      AddressCase{"https://user:pw@item.taobao.com/item.htm?id=1", kSiteUnknown},
                      AddressCase{"https://item.taobao.com:8443/item.htm?id=1", kSiteUnknown},
                      AddressCase{"ftp://item.taobao.com/item.htm", kSiteUnknown},
                      AddressCase{"javascript:alert(1)//item.taobao.com/", kSiteUnknown},
                      AddressCase{"https://www.eelly.com/shop/1.html", kSiteUnknown},
                      // The rest of the program would take this one for AliExpress: refused rather than sent on.
                      AddressCase{"https://item.taobao.com/item.htm?from=aliexpress.com/", kSiteUnknown}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::to_string(info.index); });

json eellyCookie(const char* domain, bool hostOnly, const char* value = "v") {
    return {{"domain", domain}, {"hostOnly", hostOnly}, {"path", "/"}, {"secure", true},
            {"httpOnly", true}, {"session", true},      {"name", "k"}, {"value", value}};
}

json pageMessage(json cookies = json::array()) {
    return {{"type", "page"},
            {"address", "https://www.eelly.com/goods/3012345.html"},
            {"title", "卫衣"},
            {"html", "<html><body><img bimg=\"//img.eelly.com/a.jpg\"></body></html>"},
            {"cookies", std::move(cookies)}};
}

std::string refusalOf(const std::string& text) {
    const BrowserMessage message = ParseBrowserMessage(text);
    const auto* refused = std::get_if<MessageRefusal>(&message);
    return refused ? refused->text : std::string("(accepted)");
}

TEST(BrowserMessageTest, RefusesWhatIsNoGoodMessage) {
    const std::string malformed(kMessageMalformedText);
    json noHtml = pageMessage();
    noHtml.erase("html");
    json numberAddress = pageMessage();
    numberAddress["address"] = 3;
    json otherSite = pageMessage();
    otherSite["address"] = "https://example.com/goods/1.html";
    json unknownType = pageMessage();
    unknownType["type"] = "run";
    EXPECT_EQ(refusalOf(""), malformed);
    EXPECT_EQ(refusalOf("[1,2]"), malformed);
    EXPECT_EQ(refusalOf("{\"type\":\"page\""), malformed);
    EXPECT_EQ(refusalOf(noHtml.dump()), malformed);
    EXPECT_EQ(refusalOf(numberAddress.dump()), malformed);
    EXPECT_EQ(refusalOf(unknownType.dump()), malformed);
    EXPECT_EQ(refusalOf(otherSite.dump()), kNotProductPageText);
    // Text that is not UTF-8 is no JSON text.
    std::string badUtf8 = pageMessage().dump();
    badUtf8.replace(badUtf8.find("卫衣"), 3, "\xff\xfe\xfd");
    EXPECT_EQ(refusalOf(badUtf8), malformed);
    EXPECT_EQ(refusalOf(std::string(kLargestBrowserMessage + 1, ' ')), kMessageTooLargeText);
}

TEST(BrowserMessageTest, DeepNestingIsReadWithoutHarm) {
    json message = pageMessage();
    std::string deep = message.dump();
    deep.insert(deep.size() - 1, ",\"x\":" + std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_TRUE(std::holds_alternative<BrowserPage>(ParseBrowserMessage(deep)));
}

TEST(BrowserMessageTest, KeepsOnlyTheCookiesOfThePagesHost) {
    json withExpiry = eellyCookie(".eelly.com", false, "kept");
    withExpiry["session"] = false;
    withExpiry["expirationDate"] = 1900000000.75;
    const json cookies = {withExpiry,
                          eellyCookie("www.eelly.com", true, "host"),
                          eellyCookie("img.eelly.com", true, "other host"),
                          eellyCookie(".taobao.com", false, "other site"),
                          eellyCookie(".eelly.com", false, "line\nbreak"),
                          eellyCookie(".eelly.com", false, "tab\there"),
                          json{{"domain", ".eelly.com"}, {"name", 5}, {"value", "x"}}};
    const BrowserMessage message = ParseBrowserMessage(pageMessage(cookies).dump());
    ASSERT_TRUE(std::holds_alternative<BrowserPage>(message));
    const BrowserPage& page = std::get<BrowserPage>(message);
    ASSERT_EQ(page.cookies.size(), 2u);
    EXPECT_EQ(page.cookies[0].value, "kept");
    EXPECT_EQ(page.cookies[0].domain, "eelly.com");
    EXPECT_TRUE(page.cookies[0].includeSubdomains);
    EXPECT_TRUE(page.cookies[0].httpOnly);
    EXPECT_EQ(page.cookies[0].expires, 1900000000);
    EXPECT_EQ(page.cookies[1].value, "host");
    EXPECT_FALSE(page.cookies[1].includeSubdomains);
    EXPECT_EQ(page.site, 11);
    EXPECT_EQ(page.title, "卫衣");
}

TEST(BrowserMessageTest, APageHandedOnReadsBackTheSame) {
    const BrowserMessage first = ParseBrowserMessage(pageMessage({eellyCookie(".eelly.com", false)}).dump());
    ASSERT_TRUE(std::holds_alternative<BrowserPage>(first));
    const BrowserPage& page = std::get<BrowserPage>(first);
    const BrowserMessage again = ParseBrowserMessage(PageMessage(page));
    ASSERT_TRUE(std::holds_alternative<BrowserPage>(again));
    const BrowserPage& read = std::get<BrowserPage>(again);
    EXPECT_EQ(read.address, page.address);
    EXPECT_EQ(read.html, page.html);
    EXPECT_EQ(read.title, page.title);
    ASSERT_EQ(read.cookies.size(), 1u);
    EXPECT_EQ(read.cookies[0].domain, "eelly.com");
    EXPECT_EQ(read.cookies[0].expires, 0);
}

TEST(BrowserMessageTest, ABatchKeepsTheProductPagesOnceAndCountsTheRest) {
    const json message = {{"type", "batch"},
                          {"pages",
                           {{{"address", "https://www.eelly.com/goods/1.html"}},
                            {{"address", "https://example.com/goods/1.html"}},
                            {{"address", "https://www.eelly.com/goods/1.html"}},
                            {{"address", "https://item.jd.com/2.html"}, {"html", "<html>shown</html>"}}}},
                          {"cookies", {eellyCookie(".jd.com", false), eellyCookie(".example.com", false)}}};
    const BrowserMessage read = ParseBrowserMessage(message.dump());
    ASSERT_TRUE(std::holds_alternative<BrowserBatch>(read));
    const BrowserBatch& batch = std::get<BrowserBatch>(read);
    EXPECT_EQ(batch.addresses,
              (std::vector<std::string>{"https://www.eelly.com/goods/1.html", "https://item.jd.com/2.html"}));
    EXPECT_EQ(batch.pages, (std::vector<std::string>{"", "<html>shown</html>"})); // the page a tab showed, if any
    EXPECT_EQ(batch.refused, 1);
    ASSERT_EQ(batch.cookies.size(), 1u);
    EXPECT_EQ(batch.cookies[0].domain, "jd.com");

    const json none = {{"type", "batch"}, {"pages", {{{"address", "https://example.com/"}}}}};
    EXPECT_EQ(refusalOf(none.dump()), kNotProductPageText);
}

} // namespace
} // namespace vorla
