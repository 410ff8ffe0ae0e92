#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// Sizes of the capture frame, in pixels.
inline constexpr int kDefaultCaptureSize = 710;
inline constexpr int kMinimumCaptureSize = 100;
inline constexpr int kFrameLineWidth = 2;
inline constexpr int kHandleWidth = 32;
inline constexpr int kHandleHeight = 32;
inline constexpr int kShootButtonWidth = 29;
inline constexpr int kShootButtonHeight = 30;
// Vertical distance of the handle (above) and the shoot button (below) from the centre of the frame.
inline constexpr int kCentreOffset = 20;

inline constexpr const char* kCaptureSizeTooLargeText = "截图尺寸超出屏幕范围，已经初始化为 710";

// A position in screen or window pixels.
struct CapturePoint {
    int left = 0;
    int top = 0;
    friend bool operator==(const CapturePoint&, const CapturePoint&) = default;
};

// Size of the screen's work area. Its origin is never added to a position: positions are centred and
// clamped as if the work area began at the screen's top-left corner.
struct WorkArea {
    int width = 0;
    int height = 0;
};

// Where capture mode puts the square window and, inside it, the drag handle and the shoot button.
struct CaptureLayout {
    int size = 0;
    CapturePoint window;
    CapturePoint handle;
    CapturePoint shootButton;
};

// The text read as a decimal integer (an optional sign, then digits only, in int range); nullopt otherwise.
std::optional<int> parseCaptureSize(std::string_view text);

// The capture size for a size text: its integer value, or 710 when it is not an integer. A value below 100 gives
// 100, as leaving the size edit would: a smaller window could no longer be reached (not even by Esc).
int captureSizeFromText(std::string_view text);

// Window position that centres a window of this size in the work area, by integer halves.
CapturePoint centredInWorkArea(int width, int height, WorkArea area);

// Placement of the capture window of size s × s and of its handle and shoot button.
CaptureLayout captureLayout(int size, WorkArea area);

// Window position after a drag: pulled back inside the left, right and bottom edges of the work area, in that
// order. A window above the top edge stays there.
CapturePoint clampAfterDrag(CapturePoint window, int width, int height, WorkArea area);

// The check of the size text when its edit loses the focus.
enum class SizeVerdict {
    Keep,         // text unchanged
    NotANumber,   // text becomes "710"
    BelowMinimum, // text becomes "100"
    TooLarge,     // beep, status text, text becomes "710", caret after the last character
};
struct SizeCheck {
    SizeVerdict verdict = SizeVerdict::Keep;
    std::string text; // the edit's text afterwards
};
SizeCheck checkCaptureSize(std::string_view text, WorkArea area);

} // namespace vorla
