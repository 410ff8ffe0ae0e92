#pragma once

#include "site_code.h"

#include <string>
#include <string_view>

namespace vorla {

// Turns a raw token cut out of a page into a full picture address, or rejects it with the empty text: restores
// the scheme the start token consumed ("//" becomes "https://", ":/" becomes "http:/"), cuts at the first "?"
// and then at the first ")", drops one "_.webp" rendition suffix, then applies the site's own fix-ups and junk
// tests. Never fails; keeps no state.
std::string NormalisePictureAddress(std::string_view token, SiteCode site);
// The same, written into a buffer the caller keeps, so that a scan of many tokens reuses one allocation. The
// token must not point into the buffer.
void NormalisePictureAddressInto(std::string& text, std::string_view token, SiteCode site);

// The original behind a sized copy: "a.jpg_640x640.jpg", "a.jpg_640x640q90.jpg" and "a.jpg_220x220q75.jpg_.avif"
// -> "a.jpg"; anything else stays.
void StripSizedCopySuffix(std::string& address);

} // namespace vorla
