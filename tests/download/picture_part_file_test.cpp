// A picture written whole through its part file, as the download job writes each one.
#include "picture_part_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

bool saveWhole(const std::string& folder, const std::string& name, const std::string& bytes) {
    PicturePartFile part(folder, name);
    return part.open() && part.write(bytes) && part.commit();
}

} // namespace

TEST(PicturePartFile, WritesOrReplacesTheFileAndLeavesNothingElse) {
    TempFolder temp;
    ASSERT_TRUE(saveWhole(temp.str(), "01-主图.jpg", "first"));
    ASSERT_TRUE(saveWhole(temp.str(), "01-主图.jpg", "second"));
    EXPECT_EQ(readFile(temp.path() / "01-主图.jpg"), "second");
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"01-主图.jpg"});
}

// Links left in the folder under the final or the temporary name are replaced, never written through.
TEST(PicturePartFile, NeverWritesThroughALinkInTheFolder) {
    TempFolder temp;
    const fs::path folder = temp.path() / "DPicture";
    fs::create_directory(folder);
    writeFile(temp.path() / "precious.txt", "keep");
    fs::create_symlink(temp.path() / "precious.txt", folder / "1.jpg");
    fs::create_symlink(temp.path() / "precious.txt", folder / ".2.jpg.part");
    EXPECT_TRUE(saveWhole(folder.string(), "1.jpg", "one"));
    EXPECT_TRUE(saveWhole(folder.string(), "2.jpg", "two"));
    EXPECT_EQ(readFile(temp.path() / "precious.txt"), "keep");
    EXPECT_EQ(readFile(folder / "1.jpg"), "one");
    EXPECT_FALSE(fs::is_symlink(folder / "1.jpg"));
    EXPECT_EQ(entryNames(folder), (std::set<std::string>{"1.jpg", "2.jpg"}));
}

TEST(PicturePartFile, FailsWithoutAFolderOrOverAFolder) {
    TempFolder temp;
    fs::create_directory(temp.path() / "3.jpg");
    EXPECT_FALSE(saveWhole((temp.path() / "missing").string(), "1.jpg", "x"));
    EXPECT_FALSE(saveWhole(temp.str(), "3.jpg", "x"));
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"3.jpg"});
    EXPECT_TRUE(entryNames(temp.path() / "3.jpg").empty());
}

// A reply that follows an interim one starts the file again, whether bytes were written before it or not.
TEST(PicturePartFile, RestartForgetsWhatWasWrittenBefore) {
    TempFolder temp;
    for (const std::string& before : {std::string(), std::string("interim reply body")}) {
        PicturePartFile part(temp.str(), "1.jpg");
        ASSERT_TRUE(part.open());
        part.restart();
        ASSERT_TRUE(part.write(before));
        part.restart();
        ASSERT_TRUE(part.write("whole"));
        EXPECT_EQ(part.size(), 5u);
        EXPECT_EQ(part.head(), "whole");
        ASSERT_TRUE(part.commit());
        EXPECT_EQ(readFile(temp.path() / "1.jpg"), "whole") << before;
    }
}
