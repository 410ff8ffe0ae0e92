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
    UserHome() { std::filesystem::create_directory(home.sub("Pictures")); }
    UserFolders folders() const { return {home.sub("config/Vorla"), home.sub("Pictures")}; }
    TempFolder home;
};

} // namespace

TEST(FileLocations, BuildFolderKeepsEverythingBesideTheProgramElseTheUsersFolders) {
    TempFolder prefix;
    std::filesystem::create_directories(prefix.sub("bin"));
    std::filesystem::create_directories(prefix.sub("share/applications"));
    prefix.write("share/applications/vorla.desktop", "[Desktop Entry]\n");
    TempFolder build;
    UserHome user;
    const FileLocations beside = FileLocations::beside(build.path(true));
    const FileLocations users{user.home.sub("config/Vorla/"), user.home.sub("Pictures/")};
    struct Case {
        const char* what;
        std::string programFolder;
        FolderWritable writable;
        FileLocations expected;
    } cases[] = {
        {"build folder", build.path(true), writable, beside},
        {"read-only program folder", build.path(true), readOnly, users},
        {"installed layout the user may write", prefix.sub("bin/"), writable, users},
    };
    for (const Case& c : cases) {
        FileLocations got = ChooseFileLocations(c.programFolder, c.writable, user.folders());
        EXPECT_EQ(got.settingsFolder, c.expected.settingsFolder) << c.what;
        EXPECT_EQ(got.saveFolder, c.expected.saveFolder) << c.what;
    }
}

TEST(FileLocations, ReadOnlyProgramFolderKeepsSettingsAndSaveFolderOutOfIt) {
    TempFolder program;
    UserHome user;
    FileLocations where = ChooseFileLocations(program.path(true), readOnly, user.folders());
    SettingsFile file(where);
    Settings s = file.load();
    EXPECT_EQ(s.imageSaveDir, user.home.sub("Pictures"));
    EXPECT_EQ(s.dirTag, user.home.sub("Pictures") + "/DPicture");
    EXPECT_EQ(s.dirOut, user.home.sub("Pictures") + "/DPicture");

    s.snap = "300";
    ASSERT_FALSE(file.save(s)) << "the configuration folder is made when missing";
    EXPECT_TRUE(std::filesystem::is_regular_file(user.home.sub("config/Vorla/Config.ini")));
    EXPECT_FALSE(std::filesystem::exists(program.sub("Config.ini")));
    EXPECT_EQ(SettingsFile(where).load().snap, "300");
}

TEST(FileLocations, InstalledWindowOffersThePicturesFolderAndWritesItsSettingsToTheUsersFolder) {
    TempFolder program;
    UserHome user;
    {
        TMainForm form(ChooseFileLocations(program.path(true), readOnly, user.folders()));
        form.show();
        form.LoginButtonClick();
        ASSERT_EQ(form.ImageSaveDir->count(), 2);
        EXPECT_EQ(form.ImageSaveDir->itemText(0).toStdString(), user.home.sub("Pictures"));
        EXPECT_EQ(form.ImageSaveDir->currentText().toStdString(), user.home.sub("Pictures"));
        form.close();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(user.home.sub("config/Vorla/Config.ini")));
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

TEST_F(FormTest, StartPageStatesThePlatformOfThisBuild) {
    const QString platform = form->Label7->text();
    EXPECT_EQ(platform, QString::fromUtf8(kPlatformText));
    EXPECT_TRUE(platform.startsWith("Linux (X11) "));
    EXPECT_TRUE(platform.contains(sizeof(void*) == 8 ? "64" : "32"));
    EXPECT_TRUE(form->Label5->text().startsWith(QString::fromUtf8("支持 衣联网")));
}
