#include "site_profile.h"
#include "text_decode.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

const std::string kBad = "\xEF\xBF\xBD"; // U+FFFD

struct DecodeCase {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    std::string text;
};

const DecodeCase kDecodeCases[] = {
    {"gbk_chinese", TextEncoding::Gbk, "<!-- \xC9\xCC\xC6\xB7\xCF\xEA\xC7\xE9 begin -->", "<!-- 商品详情 begin -->"},
    {"gbk_ascii_with_nul", TextEncoding::Gbk, std::string("a\0b\"c", 5), std::string("a\0b\"c", 5)},
    {"gbk_bad_lead_keeps_quote", TextEncoding::Gbk, "src=\"\x81\"x", "src=\"" + kBad + "\"x"},
    {"gbk_cut_at_end", TextEncoding::Gbk, "x\xD6", "x" + kBad},
    {"gbk_first_and_last_pairs", TextEncoding::Gbk, "\x81\x40|\xA1\xA1|\xFE\x4F", "丂|\u3000|\uFA29"},
    {"gbk_trail_out_of_range", TextEncoding::Gbk, "\x81\x7F\x81\xFF", kBad + "\x7F" + kBad + kBad},
    {"gbk_single_bytes_80_ff", TextEncoding::Gbk,
     "a\x80"
     "b\xFF",
     "a" + kBad + "b" + kBad},
    {"gbk_read_as_utf8_is_not_gbk", TextEncoding::Utf8, "\xD6\xD0", kBad + kBad},
    {"utf8_chinese", TextEncoding::Utf8, "图片/详情01.jpg", "图片/详情01.jpg"},
    {"utf8_bad_byte", TextEncoding::Utf8, "a\xFF\"b", "a" + kBad + "\"b"},
    {"utf8_overlong_slash", TextEncoding::Utf8, "a\xC0\xAF", "a" + kBad + kBad},
    {"utf8_two_and_four_bytes", TextEncoding::Utf8, "caf\xC3\xA9 \xF0\x9F\x98\x80", "café 😀"},
    {"utf8_surrogate", TextEncoding::Utf8, "\xED\xA0\x80", kBad + kBad + kBad},
    {"utf8_above_last_code_point", TextEncoding::Utf8, "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
    {"utf8_cut_at_end", TextEncoding::Utf8, "a\xE5\x9B", "a" + kBad + kBad},
};

class DecodeText_ : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText_, GivesUtf8AndReplacesEveryBadByte) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodeText(c.bytes, c.encoding), c.text);
}

// Taking the bytes gives the same text; well-formed UTF-8 keeps its buffer.
TEST_P(DecodeText_, TakingTheBytesGivesTheSameText) {
    const DecodeCase& c = GetParam();
    std::string bytes = c.bytes;
    bytes.reserve(4096); // a buffer of its own, never the short-string one inside the object
    const char* buffer = bytes.data();
    const std::string text = DecodeReply(bytes, c.encoding, IsValidUtf8(bytes));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.data() == buffer, c.encoding == TextEncoding::Utf8 && c.bytes == c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeText_, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

} // namespace

TEST(DecodeText, GrowsPastThreeTimesTheInputWhenEveryByteIsBad) {
    std::string bytes(10000, '\xFF');
    bytes += "\xD6\xD0";
    std::string text = DecodeText(bytes, TextEncoding::Gbk);
    ASSERT_EQ(text.size(), 10000 * kBad.size() + 3);
    EXPECT_EQ(text.substr(text.size() - 3), "中");
}

// A long page: ASCII runs of every length between characters and bad bytes, so that each falls at every offset of
// the eight-byte steps and the output buffer fills many times over.
TEST(DecodeText, LongGbkTextDecodesPieceByPiece) {
    std::string bytes;
    std::string text;
    for (int n = 0; n < 5000; ++n) {
        const std::string ascii(n % 19, static_cast<char>('a' + n % 26));
        bytes += ascii + "\xD6\xD0" + ascii + "\x80";
        text += ascii + "中" + ascii + kBad;
    }
    EXPECT_EQ(DecodeText(bytes, TextEncoding::Gbk), text);
}

TEST(ReplyEncoding, Utf8OnlyForMeilishuoAndSuning) {
    for (int site = -1; site <= 17; ++site) {
        TextEncoding expected = site == 7 || site == 8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
        EXPECT_EQ(ReplyEncoding(site), expected) << "site " << site;
    }
}
