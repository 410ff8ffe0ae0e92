#pragma once

#include "site_code.h"

#include <string>
#include <string_view>

namespace vorla {

// How the batch tool names a product: the site's short name, the item id from the address, the page's title,
// and the folder name made from them by a pattern.

// "taobao", "tmall", "1688", "jd", ... for the seventeen sites; "unknown" otherwise.
std::string SiteShortName(SiteCode site);

// The item id in a product address: the value of an "id", "itemId" or "item_id" query parameter when it has one;
// otherwise the last path segment that holds a digit, without its extension, or just its last run of six digits
// or more when it has one; failing both, the first twelve digits of the address's SHA-256, so that every address
// still gets a name of its own.
std::string ItemIdFromAddress(std::string_view address);

// The title of a product page: the text of its first <title> element, entities &amp; &lt; &gt; &quot; &#39; read,
// blanks folded; empty when there is none.
std::string PageTitle(std::string_view page);

// A text made safe as one file name on Linux and Windows: path separators, the characters Windows refuses and
// control characters become "_", blanks are folded, dots and blanks at either end go, and the result is cut to
// at most 80 bytes at a character boundary. Never empty ("_" then).
std::string SafeFileName(std::string_view text);

// The pattern with {site}, {id} and {title} replaced, each value made safe first; then made safe as a whole.
std::string ExpandNamePattern(std::string_view pattern, std::string_view site, std::string_view id,
                              std::string_view title);

// What makes two addresses one product: its site and its item id ("taobao/601200300400").
std::string ProductKey(std::string_view site, std::string_view itemId);

inline constexpr const char* kDefaultNamePattern = "{site}-{id}";

} // namespace vorla
