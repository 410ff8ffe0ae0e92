#pragma once

#include "site_code.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The site of an address: the first site of the registry whose marker occurs in it (case-sensitive, no parsing),
// or -1.
SiteCode RecogniseSite(std::string_view address);

// Markers of the clipboard pick-up, gathered from the sites' profiles. A text with one of the first list is
// upgraded to https; a text with one of the second is taken as it is.
const std::vector<std::string>& AliPickUpMarkers();
const std::vector<std::string>& OtherPickUpMarkers();

// The sites' address forms of today (SiteProfile::todaysMarkers), which the pick-up takes as they are where the two
// lists above find nothing.
const std::vector<std::string>& TodaysPickUpMarkers();

// True when any of the markers occurs in the text.
bool ContainsAnyMarker(std::string_view text, const std::vector<std::string>& markers);

} // namespace vorla
