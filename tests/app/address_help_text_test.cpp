#include "address_help_text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorla;

TEST(AddressHelpText, HeadingTwelveSitesEmptyLineSixSitesAlignedAddresses) {
    std::string text = AddressHelpText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 1u + 12 + 1 + 6);
    EXPECT_EQ(lines[0], "参考格式：");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[1].rfind("[淘宝]", 0), 0u);
    EXPECT_NE(lines[1].find("https://item.taobao.com/item.htm?id="), std::string::npos);
    EXPECT_NE(lines[12].find("http://www.opple.com.cn/index.php/wap/product-1118.html"), std::string::npos);
    EXPECT_EQ(lines[19].rfind("[国美]", 0), 0u);
    // The address starts at the same column on every site line (a Chinese character is two columns wide).
    auto column = [](const std::string& line) {
        std::size_t at = line.find("http"), columns = 0;
        for (std::size_t i = 0; i < at; ++i) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if ((c & 0xC0) != 0x80)
                columns += c < 0x80 ? 1 : 2;
        }
        return columns;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (i != 13) {
            EXPECT_EQ(column(lines[i]), column(lines[1])) << lines[i];
        }
    }
}
