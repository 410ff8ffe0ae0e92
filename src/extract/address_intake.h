#pragma once

#include "site_code.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// The clipboard pick-up when the pointer enters the address box. Given the clipboard text (unchanged, not
// trimmed) and the box's current text, returns the text to put into the box, or nothing. A text that names an
// Alibaba-group item host and begins with "http://" is upgraded to "https://". Nothing is returned when the
// text names no supported product page or already equals the box; otherwise the window puts the text into the
// box, places the caret at its end, clears the picture list and shows kPickedUpStatusText.
std::optional<std::string> ClipboardPickUp(std::string_view clipboardText, std::string_view boxText);

// The extract button's check of the address box.
struct ExtractAddressCheck {
    enum class Outcome {
        NotHttp,      // show kNotHttpStatusText; SiteCode keeps its value
        Unrecognised, // SiteCode becomes -1; message box with kUnrecognisedMessageText
        Recognised,   // SiteCode becomes `site`; the job starts with `address`
    };
    Outcome outcome = Outcome::NotHttp;
    std::string address; // the box text without blanks and control characters at either end
    SiteCode site = kSiteUnknown;
};
ExtractAddressCheck CheckExtractAddress(std::string_view boxText);

} // namespace vorla
