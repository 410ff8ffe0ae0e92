#include "capture_geometry.h"

#include <algorithm>
#include <charconv>

namespace vorla {

namespace {

// Integer division by 2, rounded toward zero (as C++ division is).
int halfOf(int value) {
    return value / 2;
}

} // namespace

std::optional<int> parseCaptureSize(std::string_view text) {
    // from_chars takes a leading minus but no plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

int captureSizeFromText(std::string_view text) {
    return std::max(parseCaptureSize(text).value_or(kDefaultCaptureSize), kMinimumCaptureSize);
}

CapturePoint centredInWorkArea(int width, int height, WorkArea area) {
    return {halfOf(area.width - width), halfOf(area.height - height)};
}

CaptureLayout captureLayout(int size, WorkArea area) {
    CaptureLayout layout;
    layout.size = size;
    layout.window = centredInWorkArea(size, size, area);
    layout.handle = {halfOf(size - kHandleWidth), halfOf(size - kHandleHeight) - kCentreOffset};
    layout.shootButton = {halfOf(size - kShootButtonWidth), halfOf(size - kShootButtonHeight) + kCentreOffset};
    return layout;
}

CapturePoint clampAfterDrag(CapturePoint window, int width, int height, WorkArea area) {
    if (window.left < 0)
        window.left = 0;
    if (window.left + width > area.width)
        window.left = area.width - width;
    if (window.top + height > area.height)
        window.top = area.height - height;
    return window;
}

SizeCheck checkCaptureSize(std::string_view text, WorkArea area) {
    const std::optional<int> value = parseCaptureSize(text);
    if (!value)
        return {SizeVerdict::NotANumber, std::to_string(kDefaultCaptureSize)};
    if (*value < kMinimumCaptureSize)
        return {SizeVerdict::BelowMinimum, std::to_string(kMinimumCaptureSize)};
    if (*value > area.height || *value > area.width)
        return {SizeVerdict::TooLarge, std::to_string(kDefaultCaptureSize)};
    return {SizeVerdict::Keep, std::string(text)};
}

} // namespace vorla
