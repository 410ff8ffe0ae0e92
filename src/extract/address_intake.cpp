#include "address_intake.h"

#include "site_table.h"
#include "text_util.h"

namespace vorla {

std::optional<std::string> ClipboardPickUp(std::string_view clipboardText, std::string_view boxText) {
    std::string text(clipboardText);
    if (ContainsAnyMarker(text, AliPickUpMarkers())) {
        if (text.starts_with("http://"))
            text.replace(0, 7, "https://");
    } else if (!ContainsAnyMarker(text, OtherPickUpMarkers()) && !ContainsAnyMarker(text, TodaysPickUpMarkers())) {
        return std::nullopt;
    }
    if (text == boxText)
        return std::nullopt;
    return text;
}

ExtractAddressCheck CheckExtractAddress(std::string_view boxText) {
    ExtractAddressCheck check;
    check.address = std::string(text::trimBlank(boxText));
    // "http" is ASCII, so its four characters are the first four bytes.
    if (!check.address.starts_with("http")) {
        // An address pasted without its scheme ("item.taobao.com/item.htm?id=1") is the https address of its site.
        const std::string withScheme = "https://" + check.address;
        if (check.address.find_first_of("/\\") == 0 || check.address.find(':') < check.address.find('/') ||
            RecogniseSite(withScheme) == kSiteUnknown)
            return check;
        check.address = withScheme;
    }
    check.site = RecogniseSite(check.address);
    check.outcome = check.site == kSiteUnknown ? ExtractAddressCheck::Outcome::Unrecognised
                                               : ExtractAddressCheck::Outcome::Recognised;
    return check;
}

} // namespace vorla
