#include "settings_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorla;

TEST(SettingsFile, DefaultsWithoutFileThenAllElevenKeysWritten) {
    vorla::test::TempFolder program;
    SettingsFile file(program.str(true));
    Settings s = file.load();
    EXPECT_TRUE(s.autoDeletePhone);
    EXPECT_TRUE(s.mainPictuer);
    EXPECT_FALSE(s.background);
    EXPECT_TRUE(s.autoOpen);
    EXPECT_FALSE(s.noSku);
    EXPECT_EQ(s.picWidth, "480");
    EXPECT_EQ(s.picHeight, "960");
    EXPECT_EQ(s.snap, "710");
    EXPECT_EQ(s.imageSaveDir, program.str());
    EXPECT_EQ(s.dirTag, program.str() + "/DPicture");
    EXPECT_EQ(s.dirOut, program.str() + "/DPicture");

    ASSERT_FALSE(file.save(s));
    std::string text = program.read("Config.ini");
    for (const char* line : {"AutoDeletePhone=1", "MainPictuer=1", "Background=0", "AutoOpen=1", "PicWidth=480",
                             "PicHeight=960", "NoSku=0", "Snap=710"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
    EXPECT_NE(text.find("[Vorla]"), std::string::npos);
    EXPECT_NE(text.find("ImageSaveDir=" + program.str() + "\n"), std::string::npos);
    EXPECT_NE(text.find("DirTag=" + program.str() + "/DPicture\n"), std::string::npos);
    EXPECT_NE(text.find("DirOut=" + program.str() + "/DPicture\n"), std::string::npos);
}

TEST(SettingsFile, RoundTripOfEveryKeyKeepsForeignKeys) {
    vorla::test::TempFolder program;
    std::filesystem::create_directory(program.file("保存"));
    program.write("Config.ini", "[Other]\nx=1\n[Vorla]\nOwn=keep me\n");
    SettingsFile file(program.str(true));
    Settings s;
    s.autoDeletePhone = false;
    s.mainPictuer = false;
    s.background = true;
    s.autoOpen = false;
    s.picWidth = "750";
    s.picHeight = "1200";
    s.noSku = true;
    s.snap = "300";
    s.imageSaveDir = program.file("保存");
    s.dirTag = "/不存在/输入";
    s.dirOut = "/不存在/输出";
    ASSERT_FALSE(file.save(s));

    Settings back = file.load();
    EXPECT_EQ(back.autoDeletePhone, false);
    EXPECT_EQ(back.mainPictuer, false);
    EXPECT_EQ(back.background, true);
    EXPECT_EQ(back.autoOpen, false);
    EXPECT_EQ(back.picWidth, "750");
    EXPECT_EQ(back.picHeight, "1200");
    EXPECT_EQ(back.noSku, true);
    EXPECT_EQ(back.snap, "300");
    EXPECT_EQ(back.imageSaveDir, s.imageSaveDir);
    EXPECT_EQ(back.dirTag, s.dirTag);
    EXPECT_EQ(back.dirOut, s.dirOut);
    std::string text = program.read("Config.ini");
    EXPECT_NE(text.find("[Other]\nx=1\n"), std::string::npos);
    EXPECT_NE(text.find("Own=keep me\n"), std::string::npos);
}

TEST(SettingsFile, SaveFolderThatIsGoneOrEndsWithSeparator) {
    vorla::test::TempFolder program;
    std::filesystem::create_directory(program.file("kept"));
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {program.file("gone"), program.str()},
        {program.file("kept") + "/", program.file("kept")},
        {"", program.str()},
    };
    for (const Case& c : cases) {
        program.write("Config.ini", "[Vorla]\nImageSaveDir=" + c.stored + "\nDirTag=" + c.stored + "/in\n");
        Settings s = SettingsFile(program.str(true)).load();
        EXPECT_EQ(s.imageSaveDir, c.shown) << c.stored;
        EXPECT_EQ(s.dirTag, c.stored + "/in") << "the input folder keeps its stored value";
        EXPECT_EQ(s.dirOut, c.shown + "/DPicture") << c.stored;
    }
}

TEST(SettingsFile, BooleanReadings) {
    struct Case {
        const char* stored;
        bool background; // default off
        bool autoOpen;   // default on
    } cases[] = {
        {"1", true, true},    {"0", false, false},   {"0x1", true, true},          {"$1", true, true},
        {"-3", true, true},   {"0x0", false, false}, {"yes", false, true},         {"", false, true},
        {"1.5", false, true}, {"0x", false, true},   {"99999999999", false, true},
    };
    vorla::test::TempFolder program;
    for (const Case& c : cases) {
        program.write("Config.ini", std::string("[Vorla]\nBackground=") + c.stored + "\nAutoOpen=" + c.stored + "\n");
        Settings s = SettingsFile(program.str(true)).load();
        EXPECT_EQ(s.background, c.background) << c.stored;
        EXPECT_EQ(s.autoOpen, c.autoOpen) << c.stored;
    }
}

TEST(SettingsFile, WidthAndHeightShownAsReadWrittenAsIntegers) {
    vorla::test::TempFolder program;
    program.write("Config.ini", "[Vorla]\nPicWidth=abc\nPicHeight=-\n");
    SettingsFile file(program.str(true));
    Settings s = file.load();
    EXPECT_EQ(s.picWidth, "abc");
    EXPECT_EQ(s.picHeight, "-");
    ASSERT_FALSE(file.save(s));
    std::string text = program.read("Config.ini");
    EXPECT_NE(text.find("PicWidth=480\n"), std::string::npos);
    EXPECT_NE(text.find("PicHeight=960\n"), std::string::npos);
}

TEST(SettingsFile, TextReadIsCutAfter2047Characters) {
    vorla::test::TempFolder program;
    std::string longText;
    for (int i = 0; i < 2100; ++i)
        longText += "图";
    program.write("Config.ini", "[Vorla]\nSnap=" + longText + "\n");
    std::string snap = SettingsFile(program.str(true)).load().snap;
    EXPECT_EQ(snap.size(), 2047u * std::string("图").size());
}

TEST(SettingsFile, FolderInPlaceOfTheFileCannotBeWritten) {
    vorla::test::TempFolder program;
    std::filesystem::create_directory(program.file("Config.ini"));
    SettingsFile file(program.str(true));
    EXPECT_EQ(file.save(Settings{}), "Unable to write to " + program.str(true) + "Config.ini");
}

// A text with a line break is never written: it would add keys ("\nAutoDeletePhone=1") or move every later key
// into another section ("\r[Other]"). The key keeps its previous value, every other key is written, and the
// result names the key kept.
TEST(SettingsFile, TextWithALineBreakKeepsThePreviousValue) {
    struct Case {
        const char* key;
        std::string Settings::*text;
        const char* breakIn;
    };
    const Case cases[] = {
        {"ImageSaveDir", &Settings::imageSaveDir, "\nAutoDeletePhone=1\nPicWidth=abc"},
        {"DirTag", &Settings::dirTag, "\r[Other]\r"},
        {"DirOut", &Settings::dirOut, "\r\nNoSku=1"},
        {"Snap", &Settings::snap, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        vorla::test::TempFolder program;
        SettingsFile file(program.str(true));
        Settings first = file.load();
        first.dirTag = "/输入";
        first.dirOut = "/输出";
        first.snap = "300";
        ASSERT_FALSE(file.save(first));

        Settings changed = first;
        changed.autoDeletePhone = false;
        changed.picWidth = "750";
        changed.*c.text = first.*c.text + c.breakIn;
        EXPECT_EQ(file.save(changed), std::string(kLineBreakText) + c.key);

        Settings back = file.load();
        EXPECT_EQ(back.*c.text, first.*c.text);
        EXPECT_FALSE(back.autoDeletePhone);
        EXPECT_EQ(back.picWidth, "750");
        EXPECT_FALSE(back.noSku);
        for (const std::string Settings::*other : {&Settings::imageSaveDir, &Settings::dirTag, &Settings::dirOut})
            EXPECT_EQ(back.*other, first.*other);
        EXPECT_EQ(program.read("Config.ini").find('\r'), std::string::npos);
    }
}

// A stored save folder that is not valid UTF-8 is handed over as its bytes, with the program folder to show; saving
// those bytes writes them back unchanged.
TEST(SettingsFile, SaveFolderThatIsNotUtf8IsKeptAsItsBytes) {
    vorla::test::TempFolder program;
    const std::string stored = program.file("\xB1\xA3\xB4\xE6"); // GBK bytes
    std::filesystem::create_directory(stored);
    program.write("Config.ini", "[Vorla]\nImageSaveDir=" + stored + "\n");
    SettingsFile file(program.str(true));
    Settings s = file.load();
    EXPECT_EQ(s.unusableSaveDir, stored);
    EXPECT_EQ(s.imageSaveDir, program.str());

    s.imageSaveDir = s.unusableSaveDir;
    ASSERT_FALSE(file.save(s));
    EXPECT_NE(program.read("Config.ini").find("ImageSaveDir=" + stored + "\n"), std::string::npos);
    EXPECT_TRUE(SettingsFile(program.str(true)).load().unusableSaveDir == stored);
}
