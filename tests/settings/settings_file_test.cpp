#include "profile_text.h"
#include "settings_file.h"
#include "settings_table.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Saving changes our keys' values and nothing else: the byte order mark, comments (one after the last key
// included), blank lines, line ends, blanks around the values, other sections and keys stay byte for byte. Keys
// the file lacks go after the last key of the section, in the file's line ends.
TEST(SettingsFile, SaveKeepsEveryByteButOurValues) {
    vorla::test::TempFolder program;
    const std::string head = "\xEF\xBB\xBF; Vorla settings\r\n[Other]\r\nSnap=keep\r\n\r\n[vorla]\r\n  snap =  ";
    const std::string middle = "  \r\nOwn=mine\r\nAutoOpen=";
    const std::string tail = "; note after the last key\r\n\r\n[Tail]\r\nx=1";
    program.write("Config.ini", head + "300" + middle + "1\r\n" + tail);
    SettingsFile file(program.str(true));
    Settings s = file.load();
    EXPECT_EQ(s.snap, "300");
    EXPECT_TRUE(s.autoOpen);
    s.snap = "500";
    s.autoOpen = false;
    ASSERT_FALSE(file.save(s));

    const std::string text = program.read("Config.ini");
    const std::string kept = head + "500" + middle + "0\r\n";
    ASSERT_EQ(text.substr(0, kept.size()), kept);
    ASSERT_GE(text.size(), kept.size() + tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    const std::string added = text.substr(kept.size(), text.size() - kept.size() - tail.size());
    // Every key of the table but the two the file held is added.
    const std::string addedKeys = std::to_string(vorla::settingsTable().size() - 2);
    EXPECT_TRUE(std::regex_match(added, std::regex("([A-Za-z]+=[^\r\n]*\r\n){" + addedKeys + "}"))) << added;
    EXPECT_EQ(added.find("Snap="), std::string::npos);
    EXPECT_EQ(added.find("AutoOpen="), std::string::npos);

    // Saved again unchanged, the file stays byte for byte the same.
    ASSERT_FALSE(file.save(file.load()));
    EXPECT_EQ(program.read("Config.ini"), text);
}

// The file as the profile reads it: which line of a key counts, and where a new key goes.
TEST(ProfileText, ReadsAndSetsKeysInPlace) {
    struct Case {
        const char* name;
        std::string before;
        std::optional<std::string> read; // Snap in Vorla before the change
        std::string after;               // after Snap := 9
    };
    const Case cases[] = {
        {"empty file", "", std::nullopt, "[Vorla]\nSnap=9\n"},
        {"only a byte order mark", "\xEF\xBB\xBF", std::nullopt, "\xEF\xBB\xBF[Vorla]\nSnap=9\n"},
        {"other section, no final line end", "[A]\r\nx=1", std::nullopt, "[A]\r\nx=1\r\n[Vorla]\r\nSnap=9\r\n"},
        {"section without keys", "[Vorla]\n; c\n", std::nullopt, "[Vorla]\nSnap=9\n; c\n"},
        {"last key without line end", "[Vorla]\nx=1", std::nullopt, "[Vorla]\nx=1\nSnap=9\n"},
        {"first of two lines counts", "[Vorla]\nSnap=1\nSnap=2\n", "1", "[Vorla]\nSnap=9\nSnap=2\n"},
        {"second appearance of the section", "[Vorla]\nx=1\n[B]\n[VORLA]\nSNAP = 5 ;c\n", "5 ;c",
         "[Vorla]\nx=1\n[B]\n[VORLA]\nSNAP = 9\n"},
        {"empty value", "[Vorla]\nSnap=\t\n", "", "[Vorla]\nSnap=\t9\n"},
        {"lone carriage returns", "[Vorla]\rSnap=1\r", "1", "[Vorla]\rSnap=9\r"},
        {"comment and broken heading are no keys", "[Vorla]\n;Snap=1\n[Vorla\nSnap=2\n", "2",
         "[Vorla]\n;Snap=1\n[Vorla\nSnap=9\n"},
        {"key of another section", "[Other]\nSnap=1\n", std::nullopt, "[Other]\nSnap=1\n[Vorla]\nSnap=9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileText profile(c.before);
        EXPECT_EQ(profile.value("Vorla", "Snap"), c.read);
        profile.setValue("Vorla", "Snap", "9");
        EXPECT_EQ(profile.text(), c.after);
        EXPECT_EQ(profile.value("vorla", "snap"), "9");
    }
}

// A save that cannot be written whole (here a file size limit, as a full disk) leaves the old file as it was and
// no other file beside it, and says so.
TEST(SettingsFile, SaveThatCannotBeWrittenWholeKeepsTheOldFile) {
    vorla::test::TempFolder program;
    std::string old = "[Vorla]\nSnap=300\n[Mine]\n";
    for (int i = 0; old.size() < 4015; ++i)
        old += "note" + std::to_string(i) + "=my own text that must survive\n";
    program.write("Config.ini", old);
    SettingsFile file(program.str(true));
    Settings s = file.load();
    s.snap = "500";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<std::string> error = file.save(s);
        ::_exit(error == "Unable to write to " + program.str(true) + "Config.ini" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported its failure";
    EXPECT_EQ(program.read("Config.ini"), old);
    EXPECT_EQ(vorla::test::entryNames(program.path()), std::set<std::string>{"Config.ini"});

    // Without the limit the same save goes through.
    ASSERT_FALSE(file.save(s));
    EXPECT_EQ(file.load().snap, "500");
    EXPECT_EQ(vorla::test::entryNames(program.path()), std::set<std::string>{"Config.ini"});
}

// The new file takes the place of the old one with its permissions; a link stays a link to the file it names.
TEST(SettingsFile, SaveKeepsPermissionsAndLinks) {
    vorla::test::TempFolder program;
    vorla::test::TempFolder elsewhere;
    elsewhere.write("real.ini", "[Vorla]\nSnap=300\n");
    std::filesystem::permissions(elsewhere.file("real.ini"), std::filesystem::perms(0640));
    std::filesystem::create_symlink(elsewhere.file("real.ini"), program.file("Config.ini"));
    SettingsFile file(program.str(true));
    Settings s = file.load();
    s.snap = "500";
    ASSERT_FALSE(file.save(s));
    EXPECT_TRUE(std::filesystem::is_symlink(program.file("Config.ini")));
    EXPECT_NE(elsewhere.read("real.ini").find("Snap=500\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(elsewhere.file("real.ini")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(vorla::test::entryNames(elsewhere.path()), std::set<std::string>{"real.ini"});
}
