#pragma once

#include "page_layout.h"
#include "refusal_marker.h"
#include "site_code.h"
#include "site_rules.h"
#include "text_decode.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// How the clipboard pick-up treats a text that names one of a site's pick-up markers.
enum class PickUp {
    UpgradeToHttps, // an "http://" text becomes "https://" (the Alibaba group's item hosts)
    AsIs,
};

// Everything Vorla knows about one site, as data: how its addresses are recognised, how its replies are read,
// the rules of its pages, its layouts of today's pages, where a shown page keeps its description, and how it
// refuses. The engines of src/extract read profiles and hold no site of their own. A new site is one file in
// src/sites/ and one line in the registry (all_sites.cpp).
struct SiteProfile {
    SiteCode code = kSiteUnknown;
    std::string_view name = {};            // short name, lower case ASCII: the command line's product folders
    std::vector<std::string> markers = {}; // address markers, tried in order: a host directly followed by a path
    // The forms of the site's addresses in use today (country and mobile hosts, newer paths), tried only where no
    // site's markers above match; the clipboard pick-up takes them too, as it takes the markers.
    std::vector<std::string> todaysMarkers = {};
    PickUp pickUp = PickUp::AsIs;
    std::vector<std::string> pickUpMarkers = {}; // the clipboard pick-up's markers of the site
    TextEncoding encoding = TextEncoding::Gbk;   // what the site's replies are read as
    SiteRules rules = {};
    DescriptionSource description = {};
    PictureAddressRules pictureAddress = {};
    std::vector<TokenCompletion> completions = {};
    std::vector<PageLayout> layouts = {};          // today's pages, in the order they are tried
    std::vector<std::string_view> containers = {}; // description containers of a shown page: "#id", ".class", "[a=v]"
    // Where a shown page renders its description from data when the site has no containers above, and its colour
    // swatches (".prefix*": a class that begins so).
    std::vector<std::string_view> renderedDescription = {};
    std::vector<std::string_view> colourSwatches = {};
    std::vector<RefusalMarker> refusals = {}; // the site's own refusal pages
    bool helpOnDescriptionFailure = false;    // the help page is opened when the description cannot be had
};

// The registry: every site Vorla supports, in the order of their codes, then any added by RegisterSite.
const std::vector<const SiteProfile*>& AllSites();

// Adds a site defined outside the built-in list (its code must be new). Not thread-safe: call before any job
// starts.
void RegisterSite(const SiteProfile& profile);

// The profile of a code; an empty profile (code kSiteUnknown, no rules) for a code of no site.
const SiteProfile& ProfileOf(SiteCode site);

// The character set a site's replies are read in. What a reply declares about itself is never consulted.
TextEncoding ReplyEncoding(SiteCode site);

} // namespace vorla
