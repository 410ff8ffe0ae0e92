#include "content_sniffer.h"
#include "product_name.h"
#include "shop_web.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

struct IdCase {
    const char* address;
    const char* id;
};

TEST(ProductName, ItemIdFromTheAddressesOfTheSites) {
    const IdCase cases[] = {
        {"https://item.taobao.com/item.htm?spm=a1z10&id=601200300400&ns=1", "601200300400"},
        {"https://detail.tmall.com/item.htm?id=5201&skuId=9", "5201"},
        {"https://detail.1688.com/offer/612345678901.html?spm=x", "612345678901"},
        {"https://item.jd.com/100012345678.html", "100012345678"},
        {"https://www.aliexpress.com/item/1005001234567890.html?gatewayAdapt=glo2usa", "1005001234567890"},
        {"https://www.ebay.com/itm/Some-Name/123456789012?hash=item1", "123456789012"},
        {"https://product.suning.com/0070067633/10603950580.html?safp=1.2.99345513004", "10603950580"},
        {"https://shop.mogujie.com/detail/1m6os5c?acm=3.ms.1", "1m6os5c"},
        {"https://www.alibaba.com/product-detail/Red-Dress_1600123456789.html", "1600123456789"},
        {"https://item.gome.com.cn/9140123456-1130123456.html", "1130123456"},
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(ItemIdFromAddress(c.address), c.id) << c.address;
}

TEST(ProductName, AnAddressWithoutAnIdStillGetsANameOfItsOwn) {
    const std::string first = ItemIdFromAddress("https://www.opple.com.cn/product/lamp.html");
    const std::string second = ItemIdFromAddress("https://www.opple.com.cn/product/desk.html");
    EXPECT_EQ(first.size(), 12u);
    EXPECT_NE(first, second);
}

struct NameCase {
    const char* text;
    const char* safe;
};

TEST(ProductName, TextsBecomeSafeFileNames) {
    const NameCase cases[] = {
        {"Plain name", "Plain name"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"  new\tline\n name  ", "new line name"},
        {"..", "_"},
        {"", "_"},
        {". hidden .", "hidden"},
        {"bell\x07", "bell_"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(SafeFileName(c.text), c.safe) << c.text;
}

TEST(ProductName, ALongTitleIsCutAtACharacterBoundary) {
    std::string title;
    for (int i = 0; i < 40; ++i)
        title += "连衣裙";
    const std::string safe = SafeFileName(title);
    EXPECT_LE(safe.size(), 80u);
    EXPECT_EQ(safe.size() % 3, 0u); // whole three-byte characters only
}

TEST(ProductName, PatternsExpandTheirPlaceholders) {
    EXPECT_EQ(ExpandNamePattern("{site}-{id}", "taobao", "601", "Dress"), "taobao-601");
    EXPECT_EQ(ExpandNamePattern("{title} ({id})", "jd", "100", "Red/blue dress: 2024"), "Red_blue dress_ 2024 (100)");
    EXPECT_EQ(ExpandNamePattern("../{id}", "jd", "100", ""), "_100");
    EXPECT_EQ(ExpandNamePattern("{site}/{nope}", "jd", "1", ""), "jd_{nope}");
}

TEST(ProductName, ThePageTitleIsReadWithItsEntities) {
    EXPECT_EQ(PageTitle("<html><head><TITLE>\n Red &amp; blue  dress-tmall.com\n</TITLE>"),
              "Red & blue dress-tmall.com");
    EXPECT_EQ(PageTitle("<title data-x=\"1\">连衣裙</title>"), "连衣裙");
    EXPECT_EQ(PageTitle("<html>no title</html>"), "");
    EXPECT_EQ(PageTitle("<title>never closed"), "");
}

struct ContentCase {
    std::string bytes;
    std::string addressExtension;
    std::string extension;
};

// The extension follows the bytes when the address's is missing or wrong, and stays when it fits or when the
// bytes are of no type known here.
TEST(ContentExtension, TheBytesNameTheExtension) {
    const std::string jpeg = encodedPicture(8, 8, ".jpg");
    const std::string png = encodedPicture(8, 8, ".png");
    const std::string gif = encodedPicture(8, 8, ".gif");
    const std::string webp = encodedPicture(8, 8, ".webp");
    const std::string avif = std::string("\0\0\0\x1c"
                                         "ftypavif\0\0\0\0avifmif1miaf\0\0\0\x08"
                                         "free",
                                         36);
    const std::string mp4 = std::string("\0\0\0\x18"
                                        "ftypmp42\0\0\0\0mp42isom\0\0\0\x08"
                                        "free",
                                        32);
    const ContentCase cases[] = {
        {jpeg, ".jpg", ".jpg"},  {jpeg, ".JPEG", ".JPEG"}, {jpeg, ".png", ".jpg"},
        {jpeg, "", ".jpg"},      {png, ".jpg", ".png"},    {gif, ".jpg", ".gif"},
        {webp, ".jpg", ".webp"}, {webp, ".webp", ".webp"}, {avif, ".jpg", ".avif"},
        {mp4, "", ".mp4"},       {mp4, ".m4v", ".m4v"},    {"<html>login</html>", ".jpg", ".jpg"},
        {"plain text", "", ""},
    };
    ContentSniffer sniffer;
    for (const ContentCase& c : cases) {
        EXPECT_EQ(ExtensionForContent(sniffer.typeOf(c.bytes), c.addressExtension), c.extension)
            << sniffer.typeOf(c.bytes) << " " << c.addressExtension;
    }
    EXPECT_EQ(sniffer.typeOf(avif), "image/avif");
    EXPECT_EQ(sniffer.typeOf("<html><body>login</body></html>"), "text/html");
}

} // namespace
