#include "site_table.h"

#include "site_profile.h"
#include "text_util.h"

#include <algorithm>

namespace vorla {

SiteCode RecogniseSite(std::string_view address) {
    for (const SiteProfile* site : AllSites()) {
        if (ContainsAnyMarker(address, site->markers))
            return site->code;
    }
    for (const SiteProfile* site : AllSites()) {
        if (ContainsAnyMarker(address, site->todaysMarkers))
            return site->code;
    }
    return kSiteUnknown;
}

const std::vector<std::string>& TodaysPickUpMarkers() {
    static const std::vector<std::string> markers = [] {
        std::vector<std::string> list;
        for (const SiteProfile* site : AllSites())
            list.insert(list.end(), site->todaysMarkers.begin(), site->todaysMarkers.end());
        return list;
    }();
    return markers;
}

namespace {

std::vector<std::string> pickUpMarkers(PickUp pickUp) {
    std::vector<std::string> list;
    for (const SiteProfile* site : AllSites())
        if (site->pickUp == pickUp)
            list.insert(list.end(), site->pickUpMarkers.begin(), site->pickUpMarkers.end());
    return list;
}

} // namespace

const std::vector<std::string>& AliPickUpMarkers() {
    static const std::vector<std::string> markers = pickUpMarkers(PickUp::UpgradeToHttps);
    return markers;
}

const std::vector<std::string>& OtherPickUpMarkers() {
    static const std::vector<std::string> markers = pickUpMarkers(PickUp::AsIs);
    return markers;
}

bool ContainsAnyMarker(std::string_view text, const std::vector<std::string>& markers) {
    return std::any_of(markers.begin(), markers.end(), [&](const std::string& m) { return text::contains(text, m); });
}

} // namespace vorla
