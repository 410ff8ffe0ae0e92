#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// The conversion panel's own rules as plain functions; the window calls them from its handlers.

// The text without spaces and control characters (code points up to U+0020) at both ends.
std::string trimPanelText(std::string_view text);

// A text read as a signed 32-bit integer: optional leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x". Nothing may follow. Empty when the text is no such integer.
std::optional<int> parsePanelInteger(std::string_view text);

// The entries of the width field PhoneWComboBox, in list order; the first is the default width.
inline constexpr const char* kPhoneWidthEntries[] = {"480", "620", "750", "800"};
inline constexpr int kPhoneMaxWidth = 2000;
// Default of the height field PicHeightEdit, and the height paired with the first two widths.
inline constexpr const char* kPhoneDefaultHeight = "960";
// The quality slider ImageTrackBar: its range and default (the quality paired with the first two widths).
inline constexpr int kPhoneMaxQuality = 100;
inline constexpr int kPhoneDefaultQuality = 90;
// The entries of the encoder list ENCODERComboBox, in list order; the first is the default.
inline constexpr const char* kPhoneEncoderEntries[] = {".jpg", ".tif", ".gif", ".png"};

// What a change of the width field does to the panel; an empty member leaves that control alone.
struct PhoneWidthChange {
    std::optional<std::string> widthText;  // new text of the width field; put the caret after its third character
    std::optional<std::string> heightText; // new text of PicHeightEdit
    std::optional<int> quality;            // new position of ImageTrackBar
};

// The width field's change rule. `text` is the field's text, `chosenEntry` the list position of the entry the
// user picked, or -1 when the text was typed. A text that is no integer, or above 2000, becomes "480", and the
// field then holds the first entry. The entry held pairs a height and a quality with the width.
PhoneWidthChange PhoneWComboBoxChange(std::string_view text, int chosenEntry);

// Key filter of the width and height fields (and the capture width): only "0" to "9" and backspace pass.
bool passesDigitKeyFilter(char32_t typed);

} // namespace vorla
