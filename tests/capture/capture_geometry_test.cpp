#include "capture_geometry.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

constexpr WorkArea kFullHd{1920, 1040};

TEST(CaptureLayoutTest, DefaultSizeOnFullHdWorkArea) {
    const CaptureLayout layout = captureLayout(710, kFullHd);
    EXPECT_EQ(layout.size, 710);
    EXPECT_EQ(layout.window, (CapturePoint{605, 165}));
    EXPECT_EQ(layout.handle, (CapturePoint{339, 319}));
    EXPECT_EQ(layout.shootButton, (CapturePoint{340, 360}));
}

TEST(CaptureLayoutTest, OddSizesAndAreasUseIntegerHalves) {
    struct Case {
        int size;
        WorkArea area;
        CapturePoint window, handle, shootButton;
    };
    const Case cases[] = {
        {711, {1921, 1041}, {605, 165}, {339, 319}, {341, 360}},
        {100, {1920, 1080}, {910, 490}, {34, 14}, {35, 55}},
        // A frame larger than the work area is centred to a negative position, rounded toward zero.
        {801, {800, 600}, {0, -100}, {384, 364}, {386, 405}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const CaptureLayout layout = captureLayout(c.size, c.area);
        EXPECT_EQ(layout.window, c.window);
        EXPECT_EQ(layout.handle, c.handle);
        EXPECT_EQ(layout.shootButton, c.shootButton);
    }
}

TEST(CaptureLayoutTest, NormalWindowIsCentredTheSameWay) {
    EXPECT_EQ(centredInWorkArea(655, 501, kFullHd), (CapturePoint{632, 269}));
}

TEST(ClampAfterDragTest, PullsBackLeftRightAndBottomButNotTop) {
    struct Case {
        const char* what;
        CapturePoint dropped, expected;
    };
    const Case cases[] = {
        {"inside stays", {100, 200}, {100, 200}},
        {"past the left edge", {-50, 200}, {0, 200}},
        {"past the right edge", {1300, 200}, {1210, 200}},
        {"past the bottom edge", {100, 400}, {100, 330}},
        {"past the right and bottom edges", {1500, 900}, {1210, 330}},
        {"above the top edge stays", {100, -300}, {100, -300}},
        {"touching the right and bottom edges stays", {1210, 330}, {1210, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clampAfterDrag(c.dropped, 710, 710, kFullHd), c.expected);
    }
}

TEST(ClampAfterDragTest, WiderThanWorkAreaEndsWithTheRightEdge) {
    // The right-edge rule runs after the left-edge rule, so it wins.
    EXPECT_EQ(clampAfterDrag({0, 0}, 900, 100, {800, 600}), (CapturePoint{-100, 0}));
}

TEST(CaptureSizeTest, ReadsTheSizeOrFallsBackTo710AndNeverGoesBelow100) {
    struct Case {
        const char* text;
        int size;
    };
    const Case cases[] = {
        {"710", 710}, {"99", 100}, {"0", 100},   {"0123", 123}, {"+300", 300},
        {"-5", 100},  {"", 710},   {"100", 100}, {"abc", 710},  {"12a", 710},
        {" 12", 710}, {"+", 710},  {"+-5", 710}, {"1.5", 710},  {"99999999999", 710},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(captureSizeFromText(c.text), c.size);
    }
}

TEST(CaptureSizeCheckTest, CorrectsTheTextOnLeavingTheEdit) {
    struct Case {
        const char* text;
        WorkArea area;
        SizeVerdict verdict;
        const char* after;
    };
    const Case cases[] = {
        {"710", kFullHd, SizeVerdict::Keep, "710"},
        {"100", kFullHd, SizeVerdict::Keep, "100"},
        {"1040", kFullHd, SizeVerdict::Keep, "1040"},
        {"99", kFullHd, SizeVerdict::BelowMinimum, "100"},
        {"-3", kFullHd, SizeVerdict::BelowMinimum, "100"},
        {"", kFullHd, SizeVerdict::NotANumber, "710"},
        {"7x", kFullHd, SizeVerdict::NotANumber, "710"},
        {"1041", kFullHd, SizeVerdict::TooLarge, "710"}, // fits the width, not the height
        {"900", {800, 1000}, SizeVerdict::TooLarge, "710"},
        // The reset value is not checked again, even where it does not fit either.
        {"650", {600, 600}, SizeVerdict::TooLarge, "710"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SizeCheck check = checkCaptureSize(c.text, c.area);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.text, c.after);
    }
}

} // namespace
} // namespace vorla
