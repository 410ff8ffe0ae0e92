#include "empty_folder_tree.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

// DPicture with files at two levels, a read-only file, a pipe, links to a file and to a folder outside it: the
// writable files go; the read-only file, the pipe and the links stay, and nothing outside is touched.
TEST(EmptyFolderTree, DeletesWritableFilesKeepsReadOnlyFilesLinksAndFolders) {
    TempFolder temp;
    const fs::path outside = temp.path() / "outside";
    const fs::path folder = temp.path() / "DPicture";
    fs::create_directories(outside / "deeper");
    fs::create_directories(folder / "sub" / "subsub");
    writeFile(outside / "keep.jpg", "x");
    writeFile(outside / "deeper" / "keep.jpg", "x");
    writeFile(folder / "01-主图.jpg", "x");
    writeFile(folder / ".hidden", "x");
    writeFile(folder / "sub" / "Phone_01.jpg", "x");
    writeFile(folder / "sub" / "subsub" / "a.png", "x");
    writeFile(folder / "sub" / "readonly.jpg", "x");
    fs::permissions(folder / "sub" / "readonly.jpg", fs::perms::owner_read);
    fs::create_directory_symlink(outside, folder / "link-to-folder");
    fs::create_symlink(outside / "keep.jpg", folder / "sub" / "link-to-file");
    fs::create_symlink(temp.path() / "nowhere", folder / "dangling");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EmptyFolderTree(folder.string() + "/");

    EXPECT_EQ(entryNames(folder), (std::set<std::string>{"dangling", "link-to-folder", "pipe", "sub"}));
    EXPECT_EQ(entryNames(folder / "sub"), (std::set<std::string>{"link-to-file", "readonly.jpg", "subsub"}));
    EXPECT_TRUE(entryNames(folder / "sub" / "subsub").empty());
    EXPECT_EQ(entryNames(outside), (std::set<std::string>{"deeper", "keep.jpg"}));
    EXPECT_EQ(entryNames(outside / "deeper"), std::set<std::string>{"keep.jpg"});
}

TEST(EmptyFolderTree, MissingFolderFileOrLinkIsLeftAsItIs) {
    TempFolder temp;
    fs::create_directory(temp.path() / "elsewhere");
    writeFile(temp.path() / "elsewhere" / "keep.jpg", "x");
    fs::create_directory_symlink(temp.path() / "elsewhere", temp.path() / "DPicture");
    writeFile(temp.path() / "file.jpg", "x");
    for (const char* name : {"missing", "file.jpg", "DPicture", "DPicture/"})
        EmptyFolderTree((temp.path() / name).string());
    EXPECT_EQ(entryNames(temp.path()), (std::set<std::string>{"DPicture", "elsewhere", "file.jpg"}));
    EXPECT_EQ(entryNames(temp.path() / "elsewhere"), std::set<std::string>{"keep.jpg"});
}

TEST(EmptyFolderTree, NestedFoldersAreEmptiedAtEveryLevel) {
    TempFolder temp;
    fs::path deepest = temp.path();
    for (int level = 0; level < 40; ++level)
        deepest /= "d";
    fs::create_directories(deepest);
    writeFile(deepest / "last.jpg", "x");
    EmptyFolderTree(temp.str());
    EXPECT_TRUE(fs::is_directory(deepest));
    EXPECT_FALSE(fs::exists(deepest / "last.jpg"));
}
