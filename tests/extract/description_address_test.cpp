#include "description_address.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorla;

namespace {

struct FindCase {
    const char* name;
    SiteCode site;
    std::string page;
    std::string expected;
    std::string pageAddress = "";
};

class FindDescription : public testing::TestWithParam<FindCase> {};

TEST_P(FindDescription, ReadsTheSitesAnchor) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindDescriptionAddress(c.page, c.site, c.pageAddress), c.expected);
}

const FindCase kCases[] = {
    {"AliExpress", 1, R"(x descUrl="//aeproductsourcesite.alicdn.com/d/1.htm" y)",
     "http://aeproductsourcesite.alicdn.com/d/1.htm"},
    {"TmallTaobaoCdn", 2, R"(desc: "//dsc.taobaocdn.com/i1/desc.htm?v=1" ')",
     "http://dsc.taobaocdn.com/i1/desc.htm?v=1"},
    {"TmallSecondAnchorOnlyWhenFirstMissing", 2, R"(a "//desc.alicdn.com/i2/d.htm" b "//dsc.taobaocdn.com/i1/d.htm")",
     "http://dsc.taobaocdn.com/i1/d.htm"},
    {"TmallRunsToTheNextDoubleQuote", 2, R"(x '//dsc.taobaocdn.com/i1/d.htm' y="z")",
     "http://dsc.taobaocdn.com/i1/d.htm' y="},
    {"TaobaoAlibabaCdnOnly", 3, R"(descUrl : '//desc.alicdn.com/i6/d.htm?var=desc', x)",
     "http://desc.alicdn.com/i6/d.htm?var=desc"},
    {"1688", 4, R"(<div data-tfs-url="https://itemcdn.tmall.com/desc/1.htm">)", "https://itemcdn.tmall.com/desc/1.htm"},
    {"DHgate", 5, R"(<div data-url="https://www.dhgate.com/desc/1.html">)", "https://www.dhgate.com/desc/1.html"},
    {"JDBlankThenQuote", 6, R"(desc: '//cd.jd.com/description?id=1', x)", "http://cd.jd.com/description?id=1"},
    {"JDQuoteRightAfterAnchorLosesAChar", 6, R"(desc:'//cd.jd.com/d', x)", "http:/cd.jd.com/d"},
    {"JDOffsetCountsCharacters", 6, "desc:图'//cd.jd.com/d'", "http://cd.jd.com/d"},
    // JD's description host that answers over https only is fetched over https; any other host keeps "http:".
    {"JDHttpsOnlyHost", 6, R"(desc: '//api.m.jd.com/description/channel?skuId=1', x)",
     "https://api.m.jd.com/description/channel?skuId=1"},
    {"JDLookAlikeHostKeepsHttp", 6, R"(desc: '//api.m.jd.com.example.invalid/d', x)",
     "http://api.m.jd.com.example.invalid/d"},
    // A value that names its own scheme is kept as it is, without a second scheme before it.
    {"JDValueWithItsOwnScheme", 6, R"(desc: 'http://d.3.cn/desc/100012345678?cdn=2', x)",
     "http://d.3.cn/desc/100012345678?cdn=2"},
    {"JDValueWithHttps", 6, R"(desc: 'HTTPS://d.3.cn/desc/1', x)", "HTTPS://d.3.cn/desc/1"},
    {"AliExpressValueWithItsOwnScheme", 1, R"(descUrl="https://aeproductsourcesite.alicdn.com/d/2.htm")",
     "https://aeproductsourcesite.alicdn.com/d/2.htm"},
    {"Gome", 9, R"(htmlHref:"//desc.gome.com.cn/1.html",)", "//desc.gome.com.cn/1.html"},
    {"EbayEscapedSlashes", 14, R"("descUrl":"https:\u002F\u002Fvi.vipr.ebaydesc.com\u002Fws\u002F1")",
     "https://vi.vipr.ebaydesc.com/ws/1"},
    {"EbayLowerCaseEscape", 14, R"("descUrl":"https:\u002f\u002fh\u002fd")", "https://h/d"},
    {"ValueWithoutEndCharIsEmpty", 4, R"(data-tfs-url="https://h/d)", ""},
    {"ValueWithoutEndCharKeepsPrefix", 1, R"(descUrl="//h/d)", "http:"},
    {"AnchorIsCaseSensitive", 5, R"(DATA-URL="https://h/d")", ""},
    // A page without the site's anchor names no description document.
    {"MissingAnchorAliExpress", 1, R"(<html lang="en">)", ""},
    {"MissingAnchorTaobao", 3, R"(<html lang='en'>)", ""},
    {"MissingAnchorJD", 6, R"(<html lang='en'>)", ""},
    {"MissingAnchorEbay", 14, "", ""},
    {"SiteWithoutDocument", 8, R"(descUrl="//h/d" data-url="https://h/d")", ""},
    {"UnknownSite", -1, R"(descUrl="//h/d")", ""},
    {"NoSiteYet", 0, R"(descUrl="//h/d")", ""},
    {"Meilishuo", 7, "ignored", "http://item.meilishuo.com/ajax/mgj.pc.detailinfo/v1?itemId=1k2j3h4",
     "http://item.meilishuo.com/detail/1k2j3h4?acm=3.ms.1"},
    {"MogujieShortId", 15, "", "http://shop.mogujie.com/ajax/mgj.pc.detailinfo/v1?itemId=1k2",
     "https://shop.mogujie.com/detail/1k2"},
    {"MogujieIdCountsCharacters", 15, "", "http://shop.mogujie.com/ajax/mgj.pc.detailinfo/v1?itemId=图片abcde",
     "https://shop.mogujie.com/detail/图片abcdefg"},
    {"MogujieAddressWithoutDetail", 15, "", "", "https://shop.mogujie.com/item/1k2j3h4"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FindDescription, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(FindDescription, AddressOfThreeHundredCharactersIsTheLimit) {
    // 1688 has no prefix: the value is the whole result. Three-byte characters show that characters count.
    for (const std::string& unit : {std::string("a"), std::string("图")}) {
        for (std::size_t length : {std::size_t(300), std::size_t(301)}) {
            std::string value;
            for (std::size_t i = 0; i < length; ++i)
                value += unit;
            std::string page = "data-tfs-url=\"" + value + "\"";
            EXPECT_EQ(FindDescriptionAddress(page, kSite1688, ""), length == 300 ? value : "") << unit << length;
        }
    }
    // With the "http:" prefix, 295 characters of value make 300.
    std::string value = "//" + std::string(293, 'a');
    EXPECT_EQ(FindDescriptionAddress("descUrl=\"" + value + "\"", kSiteAliExpress, ""), "http:" + value);
    EXPECT_EQ(FindDescriptionAddress("descUrl=\"" + value + "a\"", kSiteAliExpress, ""), "");
}

TEST(UnescapeScriptSlashes, ReplacesExactEscapesOnly) {
    EXPECT_EQ(UnescapeScriptSlashes(R"("http\u003A\u002F\u002Fh\u002Fa.jpg")"), R"("http://h/a.jpg")");
    EXPECT_EQ(UnescapeScriptSlashes(R"(\u002f\u003a)"), R"(\u002f\u003a)");
    EXPECT_EQ(UnescapeScriptSlashes(R"(u002F\\u002F)"), R"(u002F\/)");
    EXPECT_EQ(UnescapeScriptSlashes(""), "");
}

} // namespace
