#include "file_locations.h"
#include "form_fixture.h"
#include "platform_text.h"
#include "settings_file.h"

#include <filesystem>

using namespace vorla;

namespace {

bool writable(const std::string&) {
    return true;
}
bool readOnly(const std::string&) {
    return false;
}

// A user's folders for an installed copy: the configuration folder does not exist yet.
struct UserHome {
    UserHome() { std::filesystem::create_directory(home.file("Pictures")); }
    UserFolders folders() const { return {home.file("config/Vorla"), home.file("Pictures")}; }
    test::TempFolder home;
};

} // namespace

TEST(FileLocations, BuildFolderKeepsEverythingBesideTheProgramElseTheUsersFolders) {
    test::TempFolder prefix;
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/applications"));
    prefix.write("share/applications/vorla.desktop", "[Desktop Entry]\n");
    test::TempFolder build;
    UserHome user;
    const FileLocations beside = FileLocations::beside(build.str(true));
    const FileLocations users{user.home.file("config/Vorla/"), user.home.file("Pictures/")};
    struct Case {
        const char* what;
        std::string programFolder;
        FolderWritable writable;
        FileLocations expected;
    } cases[] = {
        {"build folder", build.str(true), writable, beside},
        {"read-only program folder", build.str(true), readOnly, users},
        {"installed layout the user may write", prefix.file("bin/"), writable, users},
    };
    for (const Case& c : cases) {
        FileLocations got = ChooseFileLocations(c.programFolder, c.writable, user.folders());
        EXPECT_EQ(got.settingsFolder, c.expected.settingsFolder) << c.what;
        EXPECT_EQ(got.saveFolder, c.expected.saveFolder) << c.what;
    }
}

TEST(FileLocations, ReadOnlyProgramFolderKeepsSettingsAndSaveFolderOutOfIt) {
    test::TempFolder program;
    UserHome user;
    FileLocations where = ChooseFileLocations(program.str(true), readOnly, user.folders());
    SettingsFile file(where);
    Settings s = file.load();
    EXPECT_EQ(s.imageSaveDir, user.home.file("Pictures"));
    EXPECT_EQ(s.dirTag, user.home.file("Pictures") + "/DPicture");
    EXPECT_EQ(s.dirOut, user.home.file("Pictures") + "/DPicture");

    s.snap = "300";
    ASSERT_FALSE(file.save(s)) << "the configuration folder is made when missing";
    EXPECT_TRUE(std::filesystem::is_regular_file(user.home.file("config/Vorla/Config.ini")));
    EXPECT_FALSE(std::filesystem::exists(program.file("Config.ini")));
    EXPECT_EQ(SettingsFile(where).load().snap, "300");
}

TEST(FileLocations, InstalledWindowOffersThePicturesFolderAndWritesItsSettingsToTheUsersFolder) {
    test::TempFolder program;
    UserHome user;
    {
        TMainForm form(ChooseFileLocations(program.str(true), readOnly, user.folders()));
        form.show();
        form.LoginButtonClick();
        ASSERT_EQ(form.ImageSaveDir->count(), 2);
        EXPECT_EQ(form.ImageSaveDir->itemText(0).toStdString(), user.home.file("Pictures"));
        EXPECT_EQ(form.ImageSaveDir->currentText().toStdString(), user.home.file("Pictures"));
        form.close();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(user.home.file("config/Vorla/Config.ini")));
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

TEST_F(FormTest, StartPageStatesThePlatformOfThisBuild) {
    const QString platform = form->Label7->text();
    EXPECT_EQ(platform, QString::fromUtf8(kPlatformText));
    EXPECT_TRUE(platform.startsWith("Linux (X11) "));
    EXPECT_TRUE(platform.contains(sizeof(void*) == 8 ? "64" : "32"));
    EXPECT_TRUE(form->Label5->text().startsWith(QString::fromUtf8("支持 衣联网")));
}
