#pragma once

#include "picture_list.h"
#include "site_code.h"
#include "token_scanner.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The rule book of the extraction: for each site, which scanner rules apply to the product page and to the
// description document, and where the product video's address stands. Fixed data, compiled in.
//
// Usage by the extraction job, for the SiteCode it was started with:
//   const SiteRules& rules = RuleBook::forSite(site);      // empty rules for codes outside 1 to 17
//   if (main-and-colour option) RuleBook::apply(list, page, rules.gallery, site);
//   if (rules.descriptionInPage) RuleBook::apply(list, page, rules.inPageDescription, site);
//   else {
//       address = FindDescriptionAddress(page, site, pageAddress);          // description_address.h
//       if (main-and-colour option) if (auto video = RuleBook::videoAddress(rules.video, page))
//           append the video row (kind ProductVideo, no normaliser, no duplicate test);
//       fetch the document, then
//       RuleBook::apply(list, RuleBook::prepare(document, rules.preparation), rules.documentDescription, site,
//                       [&](RuleCondition) { return background option; });
//   }
// A rule whose condition is BackgroundOption is the background rule; apply() asks the callback about it only
// when it reaches it, so the option is read at that moment and after the rows of the rules before it.
class RuleBook {
public:
    static const SiteRules& forSite(SiteCode site);

    // Applies the rules in their order through ScanPictureTokens. A rule with a condition other than Always is
    // applied only when conditionHolds (called when the rule is reached) returns true; without a callback such
    // rules are left out. A PortClosed from the list propagates.
    static void apply(PictureListPort& list, std::string_view text, std::span<const ScanRule> rules, SiteCode site,
                      const std::function<bool(RuleCondition)>& conditionHolds = {});

    static std::string prepare(std::string_view document, DocumentPreparation preparation);

    // The video address named in the product page, or nothing when the marker is absent.
    static std::optional<std::string> videoAddress(const VideoRule& video, std::string_view pageText);
};

} // namespace vorla
