#include "rule_book.h"

#include "description_address.h"
#include "site_hosts.h"
#include "site_profile.h"
#include "text_util.h"

namespace vorla {

namespace {

std::string_view textUpToQuote(std::string_view text) {
    std::size_t quote = text.find('"');
    return quote == std::string_view::npos ? std::string_view{} : text.substr(0, quote);
}

} // namespace

const SiteRules& RuleBook::forSite(SiteCode site) {
    return ProfileOf(site).rules;
}

void RuleBook::apply(PictureListPort& list, std::string_view text, std::span<const ScanRule> rules, SiteCode site,
                     const std::function<bool(RuleCondition)>& conditionHolds) {
    for (const ScanRule& rule : rules) {
        if (rule.condition != RuleCondition::Always && !(conditionHolds && conditionHolds(rule.condition)))
            continue;
        ScanPictureTokens(list, text, rule.startToken, rule.endToken, rule.sectionStart, rule.sectionEnd, rule.kind,
                          rule.mode, site);
    }
}

std::string RuleBook::prepare(std::string_view document, DocumentPreparation preparation) {
    if (preparation == DocumentPreparation::UnescapeScriptSlashes)
        return UnescapeScriptSlashes(document);
    return std::string(document);
}

std::optional<std::string> RuleBook::videoAddress(const VideoRule& video, std::string_view pageText) {
    if (video.builder == VideoAddressBuilder::None || video.marker.empty())
        return std::nullopt;
    std::size_t at = text::find(pageText, video.marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = pageText.substr(at + video.marker.size());
    if (video.builder == VideoAddressBuilder::SchemeRelative)
        return "http://" + std::string(textUpToQuote(rest.substr(text::advanceChars(rest, 0, 2))));
    return "http://" + std::string(hosts::kTaobaoVideoInfo) +
           "/videoapi/info.php?vid=" + std::string(textUpToQuote(rest));
}

} // namespace vorla
