// vorla-cli list and convert, and what every command shares: usage errors, --version, --help.
#include "cli_process.h"
#include "shop_web.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <vips/vips8>

using namespace vorla;
using namespace vorla::test;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class CliList : public ::testing::Test {
protected:
    LocalWeb web;
    TempFolder temp;
};

TEST_F(CliList, PrintsEachProductsRowsAsATableAndAsJsonLines) {
    const ServedSite tmall = serveSite(web, "tmall");
    const ServedSite suning = serveSite(web, "suning");
    CliProcess table({"list", "--delay", "0", tmall.address, suning.address}, web.transport(), temp.path());
    ASSERT_EQ(table.wait(), 0) << table.err();
    const std::vector<std::string> printed = lines(table.out());
    ASSERT_EQ(printed.size(), 2 + tmall.rows.size() + suning.rows.size());
    EXPECT_EQ(printed[0], tmall.address);
    EXPECT_NE(printed[1].find("1  main"), std::string::npos) << printed[1];
    EXPECT_NE(printed[1].find(tmall.rows[0].address), std::string::npos);
    EXPECT_EQ(printed[1 + tmall.rows.size()], suning.address);

    CliProcess jsonList({"list", "--json", "--delay", "0", suning.address}, web.transport(), temp.path());
    ASSERT_EQ(jsonList.wait(), 0);
    const std::vector<std::string> objects = lines(jsonList.out());
    ASSERT_EQ(objects.size(), suning.rows.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json row = json::parse(objects[i]);
        EXPECT_EQ(row["product"], suning.address);
        EXPECT_EQ(row["number"], i + 1);
        EXPECT_EQ(row["address"], suning.rows[i].address);
    }
    EXPECT_EQ(json::parse(objects[0])["kind"], "main");
}

TEST_F(CliList, NoMainListsTheDescriptionOnlyAndAFailureGivesExitCodeOne) {
    const ServedSite suning = serveSite(web, "suning");
    CliProcess cli({"list", "--json", "--no-main", "--delay", "0", suning.address, "https://www.example.com/1.html"},
                   web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 1);
    const std::vector<std::string> objects = lines(cli.out());
    ASSERT_FALSE(objects.empty());
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
        EXPECT_EQ(json::parse(objects[i])["kind"], "description") << objects[i];
    const json last = json::parse(objects.back());
    EXPECT_EQ(last["outcome"], "failed");
    EXPECT_EQ(last["product"], "https://www.example.com/1.html");
}

struct UsageCase {
    std::vector<std::string> arguments;
    int code;
    const char* printed; // on the output or the error output
};

TEST(CliUsage, UsageErrorsGiveExitCodeTwoAndHelpAndVersionZero) {
    TempFolder temp;
    const UsageCase cases[] = {
        {{"--version"}, 0, "vorla-cli 0.1"},
        {{"--help"}, 0, "Exit codes"},
        {{"--help-all"}, 0, "--retry-failed"},
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "未知的命令 frobnicate"},
        {{"get"}, 2, "没有给出商品地址"},
        {{"get", "--delay", "-1", "https://item.jd.com/1.html"}, 2, "--delay"},
        {{"get", "--phone", "480,960,101", "https://item.jd.com/1.html"}, 2, "quality"},
        {{"get", "--phone", "abc", "https://item.jd.com/1.html"}, 2, "width"},
        {{"get", "--phone", "0", "https://item.jd.com/1.html"}, 2, "width"},
        {{"get", "--phone", "-5", "https://item.jd.com/1.html"}, 2, "width"},
        {{"get", "--phone", "750,abc", "https://item.jd.com/1.html"}, 2, "height"},
        {{"get", "--phone", "100000", "https://item.jd.com/1.html"}, 2, "width"},
        {{"get", "--name", "{site}-{sku}", "https://item.jd.com/1.html"}, 2, "{sku}"},
        {{"get", "--connections", "0", "https://item.jd.com/1.html"}, 2, "--connections"},
        {{"get", "--config-dir", "nowhere", "https://item.jd.com/1.html"}, 2, "nowhere"},
        {{"convert", "in", "out", "--width", "0"}, 2, "width"},
        {{"convert", "in", "out", "--width", "100000"}, 2, "width"},
        {{"get", "-i", "missing.txt"}, 2, "missing.txt"},
        {{"convert", "in"}, 2, "output"},
        {{"convert", "in", "out", "--format", "bmp"}, 2, "jpg, tif, gif, png"},
    };
    for (const UsageCase& c : cases) {
        CliProcess cli(c.arguments, TransportTemplate{}, temp.path());
        EXPECT_EQ(cli.wait(), c.code) << c.arguments.size() << " " << cli.err();
        EXPECT_NE((cli.out() + cli.err()).find(c.printed), std::string::npos) << cli.out() << cli.err();
        EXPECT_EQ((cli.out() + cli.err()).find("e+308"), std::string::npos) << cli.err();
    }
}

TEST(CliConvert, ConvertsAFolderTreeIntoPhonePicturesLikeTheWindow) {
    TempFolder temp;
    fs::create_directories(temp.path() / "in" / "sub");
    fs::create_directories(temp.path() / "out");
    writeFile(temp.path() / "in" / "tall.jpg", encodedPicture(100, 300, ".jpg"));
    writeFile(temp.path() / "in" / "sub" / "01-主图.png", encodedPicture(40, 20, ".png"));
    writeFile(temp.path() / "out" / "Phone_old.jpg", "from an earlier run");

    CliProcess cli({"convert", "in", "out", "--width", "50", "--max-height", "60", "--skip-special", "--format", "png"},
                   TransportTemplate{}, temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out() << cli.err();
    EXPECT_EQ(entryNames(temp.path() / "out"),
              (std::set<std::string>{"Phone_tall-1.png", "Phone_tall-2.png", "Phone_tall-3.png"}));
    EXPECT_NE(cli.out().find("图片已转换完毕！输出目录为：out"), std::string::npos) << cli.out();

    CliProcess missing({"convert", "nowhere", "out"}, TransportTemplate{}, temp.path());
    EXPECT_EQ(missing.wait(), 1);
    EXPECT_NE(missing.err().find("目标文件夹：nowhere 不存在"), std::string::npos) << missing.err();
}

TEST(CliConvert, OptionsNotGivenTakeTheWindowsSettingsAndTheFileStaysUnchanged) {
    TempFolder temp;
    fs::create_directories(temp.path() / "in");
    fs::create_directories(temp.path() / "out");
    writeFile(temp.path() / "in" / "wide.jpg", encodedPicture(200, 100, ".jpg"));
    const std::string settings = "[Vorla]\nPicWidth=20\nPicHeight=5\nAutoDeletePhone=0\n";
    writeFile(temp.path() / "Config.ini", settings);
    writeFile(temp.path() / "out" / "Phone_kept.jpg", "kept: the settings say not to clean");

    CliProcess cli({"convert", "in", "out", "--config-dir", temp.path().string()}, TransportTemplate{}, temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_EQ(entryNames(temp.path() / "out"),
              (std::set<std::string>{"Phone_kept.jpg", "Phone_wide-1.jpg", "Phone_wide-2.jpg"}));
    EXPECT_EQ(readFile(temp.path() / "Config.ini"), settings);
}

// A line of text crosses the maximum height of 60 rows: --cut-at-blank (or the window's CutAtBlank setting) ends
// the first strip at the blank row above it; --no-cut-at-blank, and the default, cut at 60.
TEST(CliConvert, CutAtBlankEndsTheStripAboveTheLineOfText) {
    TempFolder temp;
    fs::create_directories(temp.path() / "in");
    const vips::VImage xy = vips::VImage::xyz(50, 120);
    const vips::VImage glyphs = xy[0].remainder_const({10}) < 5; // letters and the space between them
    const vips::VImage text = ((xy[1] >= 57) & (xy[1] < 70) & glyphs).ifthenelse(0, 255).cast(VIPS_FORMAT_UCHAR);
    text.write_to_file((temp.path() / "in" / "text.png").c_str());
    writeFile(temp.path() / "Config.ini", "[Vorla]\nCutAtBlank=1\n");
    const auto stripHeights = [&](const std::vector<std::string>& options) {
        fs::remove_all(temp.path() / "out");
        fs::create_directories(temp.path() / "out");
        std::vector<std::string> arguments{"convert",      "in", "out",      "--width", "50",
                                           "--max-height", "60", "--format", "png"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        CliProcess cli(arguments, TransportTemplate{}, temp.path());
        EXPECT_EQ(cli.wait(), 0) << cli.err();
        std::vector<int> heights;
        for (int strip = 1; fs::exists(temp.path() / "out" / ("Phone_text-" + std::to_string(strip) + ".png"));
             ++strip) {
            const fs::path file = temp.path() / "out" / ("Phone_text-" + std::to_string(strip) + ".png");
            heights.push_back(vips::VImage::new_from_file(file.c_str()).height());
        }
        return heights;
    };
    EXPECT_EQ(stripHeights({"--cut-at-blank"}), (std::vector<int>{57, 60, 3}));
    EXPECT_EQ(stripHeights({"--config-dir", temp.path().string()}), (std::vector<int>{57, 60, 3}));
    EXPECT_EQ(stripHeights({"--config-dir", temp.path().string(), "--no-cut-at-blank"}), (std::vector<int>{60, 60}));
    EXPECT_EQ(stripHeights({"--config-dir", (temp.path() / "in").string()}), (std::vector<int>{60, 60}));
}

// Pictures of one name in two folders keep their own outputs: the output mirrors the input tree, and the output
// folder is made when missing.
TEST(CliConvert, TheOutputMirrorsTheInputTreeAndIsCreated) {
    TempFolder temp;
    fs::create_directories(temp.path() / "in" / "x");
    fs::create_directories(temp.path() / "in" / "y");
    writeFile(temp.path() / "in" / "x" / "p.jpg", encodedPicture(40, 20, ".jpg"));
    writeFile(temp.path() / "in" / "y" / "p.jpg", encodedPicture(60, 20, ".jpg"));
    writeFile(temp.path() / "in" / "top.jpg", encodedPicture(30, 20, ".jpg"));
    CliProcess cli({"convert", "in", "new/out", "--width", "20"}, TransportTemplate{}, temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out() << cli.err();
    EXPECT_EQ(entryNames(temp.path() / "new" / "out"), (std::set<std::string>{"Phone_top.jpg", "x", "y"}));
    EXPECT_EQ(entryNames(temp.path() / "new" / "out" / "x"), (std::set<std::string>{"Phone_p.jpg"}));
    EXPECT_EQ(entryNames(temp.path() / "new" / "out" / "y"), (std::set<std::string>{"Phone_p.jpg"}));
    EXPECT_NE(cli.out().find("已转换 3 张"), std::string::npos) << cli.out();
}

} // namespace
