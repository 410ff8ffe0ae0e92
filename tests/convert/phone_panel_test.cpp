#include "phone_panel.h"

#include <gtest/gtest.h>

using namespace vorla;

TEST(PhoneWComboBoxChange, BoundsTheWidthAndPairsHeightAndQualityWithTheEntry) {
    struct Case {
        const char* text;
        int chosenEntry;
        std::optional<std::string> width, height;
        std::optional<int> quality;
    };
    const Case cases[] = {
        {"480", 0, {}, "960", 90},      {"620", 1, {}, "960", 90},     {"750", 2, {}, {}, 100},
        {"800", 3, {}, "800", 100},     {"2000", -1, {}, {}, {}}, // typed: the bound itself stays
        {"48", -1, {}, {}, {}},                                   // typed, no entry
        {"2500", -1, "480", "960", 90},                           // above the bound: back to the first entry
        {"abc", -1, "480", "960", 90},  {"12a", -1, "480", "960", 90}, {"", -1, {}, {}, {}}, // nothing typed yet
        {"  ", -1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const PhoneWidthChange change = PhoneWComboBoxChange(c.text, c.chosenEntry);
        EXPECT_EQ(change.widthText, c.width) << c.text;
        EXPECT_EQ(change.heightText, c.height) << c.text;
        EXPECT_EQ(change.quality, c.quality) << c.text;
    }
}

TEST(PanelText, IntegersAsThePanelReadsThem) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"480", 480},
        {"0", 0},
        {"-12", -12},
        {"+7", 7},
        {"  960", 960},
        {"$1E0", 480},
        {"0x3c0", 960},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {"960 ", {}},
        {"9 6", {}},
        {"abc", {}},
        {"$", {}},
        {"1e3", {}},
        {"４８０", {}},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parsePanelInteger(text), value) << '"' << text << '"';
    }
}

TEST(PanelText, TrimRemovesSpacesAndControlCharactersOnly) {
    EXPECT_EQ(trimPanelText(" \t\r\n/home/店 铺\x01 "), "/home/店 铺");
    EXPECT_EQ(trimPanelText("\x7f"), "\x7f");
    EXPECT_EQ(trimPanelText("　全角　"), "　全角　"); // a full-width space is text
    EXPECT_EQ(trimPanelText(" \n "), "");
}

TEST(PanelText, DigitKeyFilterPassesDigitsAndBackspaceOnly) {
    for (char32_t typed = U'0'; typed <= U'9'; ++typed) {
        EXPECT_TRUE(passesDigitKeyFilter(typed));
    }
    EXPECT_TRUE(passesDigitKeyFilter(8));
    for (const char32_t typed : {U'-', U'+', U' ', U'a', U'\r', U'\x7f', U'\t', U'\x16', U'４'}) {
        EXPECT_FALSE(passesDigitKeyFilter(typed)) << static_cast<int>(typed);
    }
}
