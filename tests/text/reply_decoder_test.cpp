// Reading a reply as it arrives: the GBK decoder piece by piece, and the reply kept whole for its decoding.
#include "reply_decoder.h"
#include "text_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <vector>

using namespace vorla;

namespace {

// Feeds the text to take in pieces ending at the cuts (and at the end), as a reader of arriving bytes does: what a
// call leaves begins the next piece. Returns how many bytes were used in all.
template <typename Take> std::size_t feed(std::string_view text, const std::vector<std::size_t>& cuts, Take take) {
    std::size_t used = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(text.size());
    for (std::size_t end : ends)
        used += take(text.substr(used, end - used), end == text.size());
    return used;
}

// Every way of cutting the text in two or three pieces.
std::vector<std::vector<std::size_t>> everyCut(std::size_t size) {
    std::vector<std::vector<std::size_t>> cuts;
    for (std::size_t first = 0; first <= size; ++first)
        for (std::size_t second = first; second <= size; ++second)
            cuts.push_back({first, second});
    return cuts;
}

// Each is cut everywhere; the comments say what the cuts go through.
const std::vector<std::string> kGbkTexts = {
    "a\xD6\xD0x\xCE\xC4",       // pairs between ASCII
    "\xD6\xD0\xCE\xC4\xB5\xC4", // pairs only
    "x\xD6Z\x81\x7F\xFF\x80y",  // a trail byte in ASCII's range, bad trails, bytes that begin nothing
    "\xE4\xB8\xAD\xE6\x96\x87", // UTF-8 read as GBK
    "end with a lead \xD6",
};

TEST(DecodeGbkPiece, PiecesGiveWhatTheWholeTextGives) {
    for (const std::string& text : kGbkTexts) {
        const std::string whole = DecodeText(text, TextEncoding::Gbk);
        for (const std::vector<std::size_t>& cuts : everyCut(text.size())) {
            std::string out;
            const std::size_t used =
                feed(text, cuts, [&](std::string_view bytes, bool last) { return DecodeGbkPiece(bytes, last, out); });
            EXPECT_EQ(used, text.size());
            EXPECT_EQ(out, whole) << text << " cut at " << cuts[0] << ", " << cuts[1];
        }
    }
}

// Where two long texts first differ (npos: nowhere), so that a failure does not print megabytes.
std::size_t firstDifference(std::string_view one, std::string_view other) {
    const auto [at, _] = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
    return one.size() == other.size() && at == one.end() ? std::string_view::npos
                                                         : static_cast<std::size_t>(at - one.begin());
}

// Large pages: Chinese text in GBK or UTF-8, with ASCII markup between.
std::string largePage(bool utf8, bool faultNearTheEnd) {
    const std::string words = utf8 ? "纯棉面料 透气舒适" : "\xB4\xBF\xC3\xDE\xC3\xE6\xC1\xCF \xCD\xB8\xC6\xF8";
    std::string page;
    for (int n = 0; page.size() < 3 * 1024 * 1024; ++n)
        page += "<p id=\"" + std::to_string(n) + "\">" + words + "</p>\n";
    if (faultNearTheEnd)
        page.insert(page.size() - 100, "\xFF");
    return page;
}

struct ReplyCase {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
};

const std::vector<ReplyCase> kReplyCases = {
    {"gbk_page_on_a_gbk_site", TextEncoding::Gbk, largePage(false, false)},
    {"utf8_page_on_a_gbk_site", TextEncoding::Gbk, largePage(true, false)},
    {"utf8_page_with_a_fault_on_a_gbk_site", TextEncoding::Gbk, largePage(true, true)},
    {"utf8_page_on_a_utf8_site", TextEncoding::Utf8, largePage(true, false)},
    {"utf8_page_with_a_fault_on_a_utf8_site", TextEncoding::Utf8, largePage(true, true)},
    {"small_utf8_page_on_a_gbk_site", TextEncoding::Gbk, "<p>纯棉面料</p>"},
    {"small_gbk_page_on_a_utf8_site", TextEncoding::Utf8, "<p>\xB4\xBF\xC3\xDE</p>"},
};

// Writes the bytes in pieces of 1 to 40,000 bytes, cut anywhere (through characters too).
void writeInPieces(ReplyDecoder& decoder, std::string_view bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> length(1, 40000);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = std::min(length(random), bytes.size() - at);
        ASSERT_TRUE(decoder.write(bytes.substr(at, piece)));
        at += piece;
    }
}

class ReplyDecoding : public testing::TestWithParam<ReplyCase> {};

// Announced or not (the bytes then move to larger buffers as they arrive), the text and the layouts' reading are
// what the whole reply gives.
TEST_P(ReplyDecoding, GivesWhatTheWholeReplyGives) {
    const ReplyCase& c = GetParam();
    std::string copy = c.bytes;
    const bool wellFormed = IsValidUtf8(c.bytes);
    const std::string_view expectedLayoutText = LayoutReading(c.bytes, c.encoding, wellFormed);
    const std::string expected = DecodeReply(copy, c.encoding, wellFormed);
    for (const bool announced : {true, false}) {
        std::string reply;
        ReplyDecoder decoder(reply, c.encoding);
        decoder.restart();
        if (announced)
            decoder.expect(c.bytes.size());
        writeInPieces(decoder, c.bytes, 7);
        const std::string text = decoder.finish();
        const char* how = announced ? "announced" : "not announced";
        EXPECT_EQ(firstDifference(text, expected), std::string_view::npos) << how;
        EXPECT_EQ(firstDifference(decoder.layoutText(), expectedLayoutText), std::string_view::npos) << how;
        EXPECT_EQ(firstDifference(reply, copy), std::string_view::npos) << how; // taken where DecodeReply takes it
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyDecoding, testing::ValuesIn(kReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// A reply that starts again (after an interim one) is read from its own first byte; one let go of before it ended
// leaves nothing behind.
TEST(ReplyDecoder, StartsAgainWithTheNextReply) {
    const std::string first = largePage(false, true);
    const std::string second = largePage(true, false);
    std::string reply;
    ReplyDecoder decoder(reply, TextEncoding::Gbk);
    writeInPieces(decoder, first, 1);
    decoder.restart();
    EXPECT_TRUE(reply.empty());
    writeInPieces(decoder, second, 2);
    EXPECT_EQ(firstDifference(decoder.finish(), DecodeText(second, TextEncoding::Gbk)), std::string_view::npos);
    EXPECT_EQ(firstDifference(decoder.layoutText(), second), std::string_view::npos);

    std::string unfinished;
    ReplyDecoder abandoned(unfinished, TextEncoding::Gbk);
    writeInPieces(abandoned, first, 3);
}

} // namespace

namespace {

// A reply that did not announce its length, longer than 8 MiB, with a GBK pair across the byte before 8 MiB: read to
// its end and decoded, within a time limit (a reader that spun on the held-back byte never returned).
TEST(ReplyDecoder, AnUnannouncedLongReplyWithAPairAcrossItsMiddleEnds) {
    std::string bytes(8 * 1024 * 1024 - 1, 'a');
    bytes += "\xD6\xD0";
    bytes += std::string(1024 * 1024, 'b');
    auto decoded = std::async(std::launch::async, [&] {
        std::string reply;
        ReplyDecoder decoder(reply, TextEncoding::Gbk);
        writeInPieces(decoder, bytes, 4);
        return decoder.finish();
    });
    ASSERT_EQ(decoded.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(firstDifference(decoded.get(), DecodeText(bytes, TextEncoding::Gbk)), std::string_view::npos);
}

} // namespace
