#include "picture_list.h"

#include <gtest/gtest.h>

using namespace vorla;

TEST(PictureList, CaptionIsRowCountAtAppendAndRepeatsAfterDeletion) {
    PictureList list;
    RowId first = list.append(PictureKind::MainPicture, "a");
    list.append(PictureKind::MainPicture, "b");
    ASSERT_TRUE(list.remove(first));
    list.append(PictureKind::ColourPicture, "c");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.rows()[0].caption, "2");
    EXPECT_EQ(list.rows()[1].caption, "2");
    EXPECT_EQ(list.rows()[1].status, "-");
}

TEST(PictureList, IdentityIsNeverReused) {
    PictureList list;
    RowId a = list.append(PictureKind::MainPicture, "a");
    list.clear();
    RowId b = list.append(PictureKind::MainPicture, "a");
    EXPECT_NE(a, b);
    EXPECT_EQ(list.find(a), nullptr);
    EXPECT_FALSE(list.setStatus(a, "√"));
    EXPECT_TRUE(list.setStatus(b, "√"));
}

TEST(PictureList, DuplicateTestIsExactAndCaseSensitive) {
    PictureList list;
    EXPECT_TRUE(list.appendIfNew(PictureKind::MainPicture, "http://x/a.jpg"));
    EXPECT_FALSE(list.appendIfNew(PictureKind::DescriptionPicture, "http://x/a.jpg"));
    EXPECT_TRUE(list.appendIfNew(PictureKind::MainPicture, "http://x/A.jpg"));
    EXPECT_EQ(list.count(), 2);
}
