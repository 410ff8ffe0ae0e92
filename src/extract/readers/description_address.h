#pragma once

#include "site_code.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorla {

// A description address longer than this many characters is not used.
inline constexpr std::size_t kLongestDescriptionAddress = 300;

// The address of the separate description document of a product page, or the empty text when the site keeps
// no such document, when the page lacks the site's anchor, or when the address would be longer than
// kLongestDescriptionAddress characters. A protocol-relative address on a host that answers over https only is
// completed with "https:" instead of the site's "http:". For Meilishuo and Mogujie the address is built from the item
// id in pageAddress (the address the extraction was started with); the page text is not read.
std::string FindDescriptionAddress(std::string_view pageText, SiteCode site, std::string_view pageAddress);

// True when the page holds the site's description anchor (for Tmall and Taobao, either of the two), and always
// for Meilishuo and Mogujie, whose address is built from the page address. False when the site names its
// description through an anchor the page lacks, and for sites without a description document.
bool HasDescriptionAnchor(std::string_view pageText, SiteCode site);

// The text with every "\u002F" replaced by "/" and then every "\u003A" by ":" (exact case).
std::string UnescapeScriptSlashes(std::string_view text);

} // namespace vorla
