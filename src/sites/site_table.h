#pragma once

#include "site_code.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// One row of the site table: a site and the markers that recognise it, in the order they are tried. A marker is
// a host name directly followed by a path text; it matches when it occurs anywhere in an address.
struct SiteMarkers {
    SiteCode site;
    std::vector<std::string> markers;
};

// The site table, in the order of the codes (1 first). Built once from the configured host names.
const std::vector<SiteMarkers>& SiteTable();

// The site of an address: the first code whose marker occurs in it (case-sensitive, no parsing), or -1.
SiteCode RecogniseSite(std::string_view address);

// Markers of the clipboard pick-up. A text with one of the first list is upgraded to https; a text with one of
// the second is taken as it is.
const std::vector<std::string>& AliPickUpMarkers();
const std::vector<std::string>& OtherPickUpMarkers();

// True when any of the markers occurs in the text.
bool ContainsAnyMarker(std::string_view text, const std::vector<std::string>& markers);

} // namespace vorla
