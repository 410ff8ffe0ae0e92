// What vorla-cli trusts: links planted in its output folder, control characters in what pages supply, and
// manifests that break their own rules.
#include "cli_get_support.h"
#include "cli_process.h"
#include "manifest.h"
#include "printable_text.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

class CliSafety : public ::testing::Test {
protected:
    LocalWeb web;
    TempFolder temp;
    fs::path out() const { return temp.path() / "out"; }
};

// A product folder's name taken by a link to a folder outside, and a link planted under the manifest's old
// temporary name: nothing outside is written or deleted, the product gets a real folder of its own, and a user's
// own ".part" file in the product folder stays.
TEST_F(CliSafety, PlantedLinksAreNeverFollowed) {
    const ServedSite jd = serveSite(web, "jd");
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    writeFile(elsewhere / ".notes.part", "the user's notes");
    fs::create_directories(out());
    fs::create_directory_symlink(elsewhere, out() / "jd-100012345678");

    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(first.wait(), 0) << first.out() << first.err();
    EXPECT_EQ(entryNames(elsewhere), (std::set<std::string>{".notes.part"}));
    EXPECT_EQ(readFile(elsewhere / ".notes.part"), "the user's notes");
    const fs::path folder = out() / "jd-100012345678-2";
    EXPECT_EQ(manifestOf(folder)["status"], "complete");

    const fs::path victim = temp.path() / "victim.txt";
    writeFile(victim, "not a manifest");
    fs::create_symlink(victim, folder / ".manifest.json.part");
    writeFile(folder / ".notes.part", "kept");
    fs::remove(folder / "5.jpg"); // the rerun fetches it again and writes the manifest
    CliProcess again(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(again.wait(), 0) << again.out();
    EXPECT_EQ(readFile(victim), "not a manifest");
    EXPECT_EQ(readFile(folder / ".notes.part"), "kept");
    EXPECT_TRUE(fs::is_symlink(folder / ".manifest.json.part"));
    EXPECT_TRUE(fs::exists(folder / "5.jpg"));
    // The link stays a link: it is never taken for the product's folder, in this run or a later one.
    EXPECT_TRUE(fs::is_symlink(out() / "jd-100012345678"));
}

// Escape sequences in a page's picture addresses reach the output only as escapes.
TEST_F(CliSafety, ControlCharactersFromPagesArePrintedEscaped) {
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
                                "31m";
    const std::string product = "https://www.opple.com.cn/index.php/product/detail/id/1.html";
    web.serve(product, "<div class=\"slideshow productsldieshow\"><img src=\"https://www.opple.com.cn/a/" + hostile +
                           ".jpg\"></div>");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list", "--delay", "0", product},
                                                      getArguments({product}), getArguments({"--json", product})}) {
        CliProcess cli(arguments, web.transport(), temp.path());
        cli.wait();
        const std::string printed = cli.out() + cli.err();
        EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
        EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
        EXPECT_EQ(printed.find("\xc2\x9b"), std::string::npos) << printed;
        if (arguments[0] == "list") {
            EXPECT_NE(printed.find("owned"), std::string::npos) << printed;
        }
    }
}

TEST(PrintableText, EscapesControlsAndBrokenBytesAndKeepsTheRest) {
    EXPECT_EQ(PrintableText("纯棉 T恤 a\\b"), "纯棉 T恤 a\\b");
    EXPECT_EQ(PrintableText("a\x1b[2Jb\x07\n\x7f"), "a\\x1b[2Jb\\x07\\x0a\\x7f");
    EXPECT_EQ(PrintableText("\xc2\x9b"
                            "1m"),
              "\\u009b1m");
    EXPECT_EQ(PrintableText("\xff\xe4\xb8"), "\\xff\\xe4\\xb8");
    EXPECT_EQ(PrintableJson(R"({"a":")"
                            "\x7f\xc2\x9b"
                            R"(中"})"),
              R"({"a":"\u007f\u009b中"})");
}

// A manifest whose numbers are out of range or no whole numbers, or that lists a row twice, is damaged: in
// process each is refused, and vorla-cli lists the product anew into the same folder and keeps the files there.
TEST(ManifestRules, AManifestThatBreaksItsRulesIsDamaged) {
    const std::string good = R"({"address":"a","status":"complete","rows":[{"number":1,"kind":"main","address":"x",)"
                             R"("status":"downloaded","file":"1.jpg","bytes":3,"duplicate_of":0}]})";
    ASSERT_EQ(ParseManifest(good).state, ManifestFile::State::Read);
    const char* damaged[] = {
        R"("number":3e9)",
        R"("number":1e300)",
        R"("number":1.5)",
        R"("number":-1)",
        R"("number":0)",
        R"("number":4294967297)",
        R"("bytes":-3)",
        R"("bytes":1e30)",
        R"("file":"../1.jpg")",
        R"("file":"")",
        R"("duplicate_of":7)",
        R"("duplicate_of":1)",
        R"("width":"wide")",
        R"("sha256":"not a digest")",
        R"("tries":18446744073709551615)",
    };
    for (const char* field : damaged) {
        const std::string name = std::string(field).substr(0, std::string(field).find(':'));
        std::string text = good;
        const std::size_t at = text.find(name + ":");
        const std::size_t end = at == std::string::npos ? std::string::npos : text.find_first_of(",}", at);
        text = at == std::string::npos ? text.replace(text.find("\"kind\""), 0, std::string(field) + ",")
                                       : text.replace(at, end - at, field);
        EXPECT_EQ(ParseManifest(text).state, ManifestFile::State::Damaged) << text;
    }
    std::string twice = good;
    twice.replace(twice.find("]}"), 0, R"(,{"number":1,"kind":"main","address":"y","status":"pending"})");
    EXPECT_EQ(ParseManifest(twice).state, ManifestFile::State::Damaged) << twice;
}

TEST_F(CliSafety, ADamagedManifestIsListedAnewAndTheFilesStay) {
    const ServedSite jd = serveSite(web, "jd");
    const fs::path folder = out() / "jd-100012345678";
    fs::create_directories(folder);
    writeFile(folder / "notes.txt", "the user's");
    writeFile(folder / "manifest.json", R"({"address":")" + jd.address +
                                            R"(","site":"jd","item_id":"100012345678","status":"complete",)"
                                            R"("rows":[{"number":3e9,"kind":"main","address":"x","status":"pending"},)"
                                            R"({"number":1,"kind":"main","address":"y","status":"pending"}]})");
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out() << cli.err();
    const json manifest = manifestOf(folder);
    EXPECT_EQ(manifest["status"], "complete");
    EXPECT_EQ(rowStatuses(manifest), std::vector<std::string>(jd.rows.size(), "downloaded"));
    EXPECT_EQ(readFile(folder / "notes.txt"), "the user's");
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
}

// convert's mirrored output folders and its cleaning of earlier phone pictures never go through a link planted
// in the output tree.
TEST(CliConvertSafety, ConvertNeverWritesOrCleansThroughALink) {
    TempFolder temp;
    fs::create_directories(temp.path() / "in" / "x");
    writeFile(temp.path() / "in" / "x" / "p.jpg", encodedPicture(40, 20, ".jpg"));
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    writeFile(elsewhere / "Phone_mine.jpg", "the user's");
    fs::create_directories(temp.path() / "out");
    fs::create_directory_symlink(elsewhere, temp.path() / "out" / "x");
    CliProcess cli({"convert", "in", "out", "--width", "20"}, TransportTemplate{}, temp.path());
    EXPECT_EQ(cli.wait(), 4) << cli.out() << cli.err();
    EXPECT_EQ(entryNames(elsewhere), (std::set<std::string>{"Phone_mine.jpg"}));
    EXPECT_EQ(readFile(elsewhere / "Phone_mine.jpg"), "the user's");
}

} // namespace
