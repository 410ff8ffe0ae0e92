#pragma once

#include "refusal_marker.h"
#include "site_code.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// Why a reply is not the product page: a short text naming the kind of page and what gave it away, and whether
// the address it came from gave it away (a login or check host) rather than the page's text.
struct Refusal {
    std::string reason;
    bool byAddress = false;
    RefusalKind kind = RefusalKind::Check;
};

// The refusal table of a site: the rows of every site's login and check hosts, then the site's own page rows,
// then the page rows of every site.
std::vector<const RefusalMarker*> RefusalMarkers(SiteCode site);

// The refusal a site's reply shows, or nothing for an ordinary page. finalAddress is the address the reply came
// from after redirects; page is its decoded text. Words that ordinary pages carry in their scripts ("punish",
// "x5secdata", "_____tmd_____") are no sign on their own.
std::optional<Refusal> FindRefusal(std::string_view finalAddress, std::string_view page, SiteCode site);

} // namespace vorla
