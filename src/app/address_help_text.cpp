#include "address_help_text.h"

#include "site_hosts.h"

namespace vorla {

namespace {

constexpr const char* kExampleNumber = "520123456789";
constexpr std::size_t kLabelColumns = 18;

// Columns of a UTF-8 text in a fixed-pitch font: two for a character beyond ASCII, one otherwise.
std::size_t columns(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            count += c < 0x80 ? 1 : 2;
    }
    return count;
}

struct Example {
    const char* label;
    const char* scheme;
    std::string host;
    std::string before; // path text before the number
    std::string after;  // path text after the number
    bool number = true;
};

std::string line(const Example& e) {
    std::string text = e.label;
    text.append(kLabelColumns > columns(text) ? kLabelColumns - columns(text) : 1, ' ');
    text += e.scheme + e.host + e.before;
    if (e.number)
        text += kExampleNumber + e.after;
    return text + "\r\n";
}

} // namespace

std::string AddressHelpText() {
    using namespace hosts;
    const std::string n = kExampleNumber;
    const Example first[] = {
        {"[淘宝]", "https://", std::string(kTaobaoItem), "/item.htm?id=", ""},
        {"[天猫]", "https://", std::string(kTmallItemDetail), "/item.htm?id=", ""},
        {"[1688]", "http://", std::string(k1688Detail), "/offer/", ".html"},
        {"[京东]", "http://", std::string(kJDItem), "/", ".html"},
        {"[苏宁]", "http://", std::string(kSuningProduct), "/xxxx/", ".html"},
        {"[衣联网]", "http://", std::string(kEellyWww), "/goods/", ".html"},
        {"[凡客]", "http://", std::string(kVanclItem), "/", ".html"},
        {"[美丽说]", "http://", std::string(kMeilishuoItem), "/detail/", "?xxxx"},
        {"[蘑菇街]", "http://", std::string(kMogujieShop), "/detail/", "?xxxx"},
        {"[1号店]", "http://", std::string(kYhdItem), "/item/", "?xxxx"},
        {"[当当网]", "http://", std::string(kDangdangProduct), "/", ".html"},
        {"[欧普]", "http://", std::string(kOppleShop), "/index.php/wap/product-1118.html", "", false},
    };
    const Example last[] = {
        {"[阿里巴巴国际站]", "http://", std::string(kAlibabaWww), "/product-detail/", ".html"},
        {"[天猫国际站]", "https://", std::string(kTmallHkItemDetail), "/hk/item.htm?id=", ""},
        {"[ebay]", "http://", std::string(kEbayWww), "/itm/xxxx/", ""},
        {"[敦煌]", "http://", "www." + std::string(kDHgateDomain), "/product/xxxx/", ".html"},
        {"[速卖通]", "http://", "www." + std::string(kAliExpressDomain), "/item/xxxx/", ".html"},
        {"[国美]", "http://", std::string(kGomeItem), "/", "-" + n + ".html"},
    };
    std::string text = "参考格式：\r\n";
    for (const Example& e : first)
        text += line(e);
    text += "\r\n";
    for (const Example& e : last)
        text += line(e);
    return text.substr(0, text.size() - 2); // no line break after the last line
}

} // namespace vorla
