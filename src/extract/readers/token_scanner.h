#pragma once

#include "picture_list.h"
#include "site_code.h"
#include "site_rules.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorla {

// Longest stretch of a raw token, up to its first "?" or ")", that can still be a picture address. Longer
// stretches (inline data, text of an unclosed quote) are dropped, so that a page cannot make the scan copy
// overlapping tokens of unbounded length.
inline constexpr std::size_t kLongestAddressBytes = 4096;

// Cuts every token between startToken and endToken out of the text (or out of the section between the first
// sectionStart and the next sectionEnd), normalises it, and appends a row of the given kind for each address the
// list does not hold yet. The duplicate test and the append are one call of the port, which the scan waits for.
// A PortClosed from the port ends the scan and propagates; any other failure of an append is ignored.
// Runs in time linear in the text.
void ScanPictureTokens(PictureListPort& list, std::string_view text, std::string_view startToken,
                       std::string_view endToken, std::string_view sectionStart, std::string_view sectionEnd,
                       PictureKind kind, ScanMode mode, SiteCode site);

// The text before the last "_" of the address; an address without "_" is returned unchanged.
std::string_view CutAtLastUnderscore(std::string_view address);

} // namespace vorla
