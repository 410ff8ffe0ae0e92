#include "text_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace vorla;

namespace {

TEST(TextUtil, CountsCodePointsAndTreatsBadBytesAsOneCharacterEach) {
    struct {
        std::string text;
        std::size_t chars; // characters in the text
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"图片", 2},
        {"a\xF0\x9F\x98\x80z", 3}, // four-byte character
        {"\xFF\xFE", 2},           // bytes that start nothing
        {"\xE5\x9B", 1},           // truncated sequence
        {"\xE5\x9B"
         "a",
         2},                 // truncated sequence followed by ASCII
        {"\x80\x80\x80", 3}, // stray continuation bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::advanceChars(c.text, 0, 100), c.text.size());
        EXPECT_FALSE(text::longerThan(c.text, c.chars)) << c.text;
        if (c.chars > 0) {
            EXPECT_TRUE(text::longerThan(c.text, c.chars - 1)) << c.text;
        }
    }
    EXPECT_EQ(text::firstChars("图片abc", 3), "图片a");
    EXPECT_EQ(text::firstChars("ab", 7), "ab");
}

TEST(TextUtil, TrimsBlanksAndControlsButNotOtherCharacters) {
    struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {" \t\r\n a b \x01\x7F", "a b"},
        {"\xE3\x80\x80"
         "图"
         "\xC2\xA0",
         "图"}, // ideographic space, no-break space
        {"\xEF\xBB\xBF"
         "x"
         "\xE2\x80\x8B",
         "x"}, // byte-order mark, zero-width space
        {"\xFF"
         "x"
         "\xE5\x9B",
         "\xFF"
         "x"
         "\xE5\x9B"}, // bad bytes are not blank
        {"  ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::trimBlank(c.text), c.trimmed);
}

TEST(TextUtil, ReplacesLeftToRightWithoutOverlap) {
    struct {
        const char* text;
        const char* from;
        const char* to;
        bool ignoreCase;
        const char* expected;
    } cases[] = {
        {"aaa", "aa", "b", false, "ba"},
        {"xAbx", "ab", "-", false, "xAbx"},
        {"xAbxaBx", "ab", "-", true, "x-x-x"},
        {"abc", "", "-", false, "abc"},
        {"/SMALL/", "/small/", "/big/", true, "/big/"},
    };
    for (const auto& c : cases) {
        std::string value = c.text;
        text::replaceAll(value, c.from, c.to, c.ignoreCase);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

// The fast search must give std::string_view::find's answer everywhere: matches at block edges, near the end,
// overlapping ones, parts longer than the text, start positions past the end, bytes above 0x7F.
TEST(TextUtil, FindsWhatStringViewFindFinds) {
    std::mt19937 random(7);
    const std::string alphabet = "ab/\xE4\x80";
    auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        const std::string text = randomText(random() % 150);
        const std::string part = random() % 3 == 0 && !text.empty() ? text.substr(random() % text.size(), random() % 40)
                                                                    : randomText(random() % 6);
        const std::size_t pos = random() % (text.size() + 3);
        ASSERT_EQ(text::find(text, part, pos), std::string_view(text).find(part, pos))
            << "text " << text << " part " << part << " from " << pos;
    }
}

TEST(TextUtil, FindsInLongTexts) {
    std::string page(100000, 'n');
    EXPECT_EQ(text::find(page, "nav-tabs"), std::string_view::npos);
    page.replace(70001, 8, "nav-tabs");
    EXPECT_EQ(text::find(page, "nav-tabs"), 70001u);
    EXPECT_EQ(text::find(page, "nav-tabs", 70002), std::string_view::npos);
    page.replace(page.size() - 3, 3, "end");
    EXPECT_EQ(text::find(page, "nend"), page.size() - 4);
}

} // namespace
