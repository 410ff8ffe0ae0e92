// Reading a saved page: its form by content, its text encoding, its own address, and the file an address box
// text names.
#include "gbk_text.h"
#include "peak_memory.h"
#include "saved_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vorla;

namespace {

const std::string kTaobao = "https://item.taobao.com/item.htm?id=601200300400";

// A minimal single-file save whose page part has the given headers and body.
std::string mhtml(const std::string& partHeaders, const std::string& body,
                  const std::string& rootType = "multipart/related; type=\"text/html\"; boundary=\"B\"") {
    return "From: <Saved by Blink>\r\nMIME-Version: 1.0\r\nContent-Type: " + rootType + "\r\n\r\n--B\r\n" +
           partHeaders + "\r\n\r\n" + body + "\r\n--B--\r\n";
}

struct FormCase {
    const char* name;
    std::string bytes;
    std::optional<SavedPageForm> form; // nothing: not a page
};

class SavedPageForms : public testing::TestWithParam<FormCase> {};

TEST_P(SavedPageForms, AreToldByContent) {
    SavedPageResult result = ParseSavedPage(GetParam().bytes);
    if (!GetParam().form) {
        ASSERT_TRUE(std::holds_alternative<SavedPageError>(result));
        EXPECT_EQ(std::get<SavedPageError>(result), SavedPageError::NotAPage);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<SavedPage>(result));
    EXPECT_EQ(std::get<SavedPage>(result).form, *GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SavedPageForms,
    testing::Values(
        FormCase{"doctype", "<!DOCTYPE html><html></html>", SavedPageForm::Html},
        FormCase{"mark_before_html", "<!-- saved from url=(0014)about:internet -->\n<html>", SavedPageForm::Html},
        FormCase{"byte_order_mark_and_blanks", "\xEF\xBB\xBF \r\n\t<HTML lang=\"zh\">", SavedPageForm::Html},
        FormCase{"head_first", "<head><meta charset=gbk></head>", SavedPageForm::Html},
        FormCase{"tag_name_runs_on", "<htmlx>", std::nullopt}, FormCase{"plain_text", "夏季新款 T 恤", std::nullopt},
        FormCase{"empty", "", std::nullopt}, FormCase{"xml", "<?xml version=\"1.0\"?><html/>", std::nullopt},
        FormCase{"mhtml_quoted_printable",
                 mhtml("Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable",
                       "<html><body class=3D\"x\">=\r\n</body></html>"),
                 SavedPageForm::Mhtml},
        FormCase{"mime_html_base64",
                 "MIME-Version: 1.0\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                 "PGh0bWw+PGJvZHk+PC9ib2R5PjwvaHRtbD4=\r\n",
                 SavedPageForm::Mhtml},
        FormCase{"mhtml_without_html_part",
                 mhtml("Content-Type: image/png\r\nContent-Transfer-Encoding: base64", "AAAA"), std::nullopt},
        FormCase{"mail_of_plain_text", "From: a@b\r\nContent-Type: text/plain\r\n\r\n<html>", std::nullopt},
        FormCase{"mime_part_that_is_no_page",
                 mhtml("Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable", "just words"),
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string expectedText; // a part the decoded text must hold
};

std::string page(const std::string& head, const std::string& body) {
    return "<!DOCTYPE html><html><head>" + head + "<link rel=\"canonical\" href=\"" + kTaobao + "\"></head><body>" +
           body + "</body></html>";
}

class SavedPageEncodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(SavedPageEncodings, FollowTheFileBeforeTheSite) {
    SavedPageResult result = ParseSavedPage(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<SavedPage>(result));
    EXPECT_NE(std::get<SavedPage>(result).text.find(GetParam().expectedText), std::string::npos)
        << std::get<SavedPage>(result).text;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SavedPageEncodings,
    testing::Values(
        EncodingCase{"meta_charset_gbk", test::toGbk(page("<meta charset=\"GBK\">", "纯棉T恤")), "纯棉T恤"},
        EncodingCase{"http_equiv_gb2312",
                     test::toGbk(page("<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=gb2312'>", "纯棉")),
                     "纯棉"},
        EncodingCase{"utf8_meta_wins_over_the_site", page("<meta charset=utf-8>", "纯棉T恤"), "纯棉T恤"},
        EncodingCase{"byte_order_mark_wins_over_meta", "\xEF\xBB\xBF" + page("<meta charset=gbk>", "纯棉"), "纯棉"},
        EncodingCase{"site_when_undeclared", test::toGbk(page("", "纯棉T恤")), "纯棉T恤"},
        EncodingCase{"unknown_label_counts_as_undeclared", test::toGbk(page("<meta charset=x-unknown>", "纯棉")),
                     "纯棉"},
        EncodingCase{"suning_reads_utf8_when_undeclared",
                     "<html><head><link rel=canonical href=\"https://product.suning.com/0000000000/1.html\">"
                     "</head><body>纯棉</body></html>",
                     "纯棉"},
        EncodingCase{"mime_charset_wins_over_meta",
                     mhtml("Content-Type: text/html; charset=gbk\r\nContent-Location: " + kTaobao,
                           test::toGbk(page("<meta charset=utf-8>", "纯棉"))),
                     "纯棉"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> addresses;
    std::string productAddress;
};

class SavedPageAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(SavedPageAddresses, AreFoundInOrderAndTheFirstProductPageCounts) {
    SavedPageResult result = ParseSavedPage(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<SavedPage>(result));
    const SavedPage& saved = std::get<SavedPage>(result);
    EXPECT_EQ(saved.addresses, GetParam().addresses);
    EXPECT_EQ(saved.address, GetParam().productAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SavedPageAddresses,
    testing::Values(
        AddressCase{"mark_canonical_open_graph",
                    "<!-- saved from url=(0048)" + kTaobao +
                        " -->\n<html><head><meta property=\"og:url\" content=\"https://item.taobao.com/item.htm?id=2\">"
                        "<link rel=\"canonical\" href=\"//item.taobao.com/item.htm?id=3\"></head>",
                    {kTaobao, "https://item.taobao.com/item.htm?id=3", "https://item.taobao.com/item.htm?id=2"},
                    kTaobao},
        AddressCase{"references_decoded_and_rel_a_token_list",
                    "<html><head><LINK REL='alternate Canonical' HREF='https://detail.tmall.com/item.htm?id=1&amp;"
                    "skuId=2'></head>",
                    {"https://detail.tmall.com/item.htm?id=1&skuId=2"},
                    "https://detail.tmall.com/item.htm?id=1&skuId=2"},
        AddressCase{"first_is_no_product_page",
                    "<!-- saved from url=(0034)https://login.taobao.com/member/ -->\n<html><head>"
                    "<link rel=canonical href=https://item.jd.com/100012043978.html></head>",
                    {"https://login.taobao.com/member/", "https://item.jd.com/100012043978.html"},
                    "https://item.jd.com/100012043978.html"},
        AddressCase{"commented_out_and_body_links_do_not_count",
                    "<html><head><!-- <link rel=canonical href=https://item.jd.com/1.html> --></head><body>"
                    "<link rel=canonical href=https://item.jd.com/2.html></body>",
                    {},
                    ""},
        AddressCase{"mhtml_locations_come_last",
                    mhtml("Content-Type: text/html\r\nContent-Location: https://item.jd.com/3.html",
                          "<html><head><link rel=canonical href=https://www.jd.com/></head>"),
                    {"https://www.jd.com/", "https://item.jd.com/3.html"},
                    "https://item.jd.com/3.html"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedPageFile, ContentNotNameTellsAPage) {
    const std::filesystem::path dir = std::filesystem::path(VORLA_FIXTURES_DIR) / "saved";
    SavedPageResult jd = ReadSavedPage(dir / "jd" / "html-only.html");
    ASSERT_TRUE(std::holds_alternative<SavedPage>(jd));
    EXPECT_NE(std::get<SavedPage>(jd).text.find("华为 HUAWEI 畅享10"), std::string::npos); // GBK by the site
    SavedPageResult picture = ReadSavedPage(dir / "other" / "picture-named-page.html");
    ASSERT_TRUE(std::holds_alternative<SavedPageError>(picture));
    EXPECT_EQ(std::get<SavedPageError>(picture), SavedPageError::NotAPage);
}

class SavedPageFileOfText : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / "vorla saved 页面";
        std::filesystem::create_directories(folder);
        file = folder / "商品 1.html";
        std::ofstream(file) << "<html>";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(SavedPageFileOfText, TakesAbsolutePathsAndFileAddressesOfExistingFiles) {
    const std::string path = file.string();
    std::string escaped;
    for (unsigned char c : path) {
        static const char* hex = "0123456789ABCDEF";
        if (c == ' ' || c >= 0x80)
            escaped += std::string("%") + hex[c >> 4] + hex[c & 15];
        else
            escaped += static_cast<char>(c);
    }
    EXPECT_EQ(SavedPageFileOf(path), file);
    EXPECT_EQ(SavedPageFileOf("  " + path + "\r\n"), file);
    EXPECT_EQ(SavedPageFileOf("file://" + escaped), file);
    EXPECT_EQ(SavedPageFileOf("FILE://localhost" + escaped), file);
    EXPECT_EQ(SavedPageFileOf(folder.string()), std::nullopt);
    EXPECT_EQ(SavedPageFileOf((folder / "missing.html").string()), std::nullopt);
    EXPECT_EQ(SavedPageFileOf("商品 1.html"), std::nullopt);
    EXPECT_EQ(SavedPageFileOf("file://host" + escaped), std::nullopt);
    EXPECT_EQ(SavedPageFileOf(kTaobao), std::nullopt);
}

} // namespace

namespace {

std::string mhtmlHead(std::string_view boundary) {
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + std::string(boundary) +
           "\"; type=\"text/html\"\r\n\r\n";
}

std::string htmlPart(std::string_view boundary) {
    return "--" + std::string(boundary) +
           "\r\nContent-Type: text/html\r\nContent-Location: https://item.jd.com/1.html\r\n\r\n<html><body>p</body>"
           "</html>\r\n";
}

// A file of millions of empty parts, and one of parts nested thousands of levels deep: each is refused before it is
// built, in little memory; a save of some hundreds of parts is read.
TEST(SavedPageMhtml, FarTooManyPartsOrLevelsAreRefusedWithoutBuildingThem) {
    std::string parts = mhtmlHead("b") + htmlPart("b");
    while (parts.size() < 64 * 1024 * 1024 - 16)
        parts += "--b\r\n\r\n";
    std::string nested = mhtmlHead("n0");
    for (int level = 1; level < 100000; ++level)
        nested += "--n" + std::to_string(level - 1) + "\r\nContent-Type: multipart/related; boundary=\"n" +
                  std::to_string(level) + "\"\r\n\r\n";
    std::string ordinary = mhtmlHead("o") + htmlPart("o");
    for (int n = 0; n < 300; ++n)
        ordinary += "--o\r\nContent-Type: image/png\r\nContent-Location: https://img.example.com/" + std::to_string(n) +
                    ".png\r\n\r\nx\r\n";
    ordinary += "--o--\r\n";

    const bool measured = test::ResetPeakMemory();
    const long before = test::PeakMemoryKiB();
    EXPECT_EQ(std::get<SavedPageError>(ParseSavedPage(parts)), SavedPageError::TooComplex);
    EXPECT_EQ(std::get<SavedPageError>(ParseSavedPage(nested)), SavedPageError::TooComplex);
    if (measured) {
        EXPECT_LT(test::PeakMemoryKiB() - before, 16 * 1024); // no tree of them was built
    }
    const SavedPageResult read = ParseSavedPage(ordinary);
    ASSERT_TRUE(std::holds_alternative<SavedPage>(read));
    EXPECT_EQ(std::get<SavedPage>(read).address, "https://item.jd.com/1.html");
}

} // namespace
