#include "picture_address.h"

#include "site_hosts.h"
#include "text_util.h"

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

// One change of an address, applied in the order of the site's list.
struct AddressEdit {
    enum class Kind {
        Replace,                   // every occurrence, exact case
        ReplaceAnyCaseWhenPresent, // only when `from` occurs in exact case; then every occurrence in any case
        DropTrailing,              // remove `from` once from the end
    };
    Kind kind;
    std::string_view from;
    std::string_view to;
};

// The fix-ups and junk tests of one site. The edits run first; then the address is rejected when it ends with
// one of the endings or contains one of the parts.
struct AddressRule {
    SiteCode site;
    std::vector<AddressEdit> edits;
    std::vector<std::string_view> rejectEndings;
    std::vector<std::string_view> rejectParts;
};

using Edit = AddressEdit::Kind;

const std::vector<AddressRule>& addressRules() {
    static const std::vector<AddressRule> rules = {
        {kSiteTmall, {}, {"spaceball.gif", "/online.aw"}, {}},
        {kSiteTaobao,
         {},
         {"/online.aw", "/promotion_image.php", "spaceball.gif", ".htm"},
         {hosts::kAlibabaQrCodeServer, "/wangwang/smiley/"}},
        {kSite1688, {}, {"startFlag.gif", "endFlag.gif", "spaceball.gif", "/online.aw"}, {}},
        {kSiteJD, {{Edit::DropTrailing, "'", ""}}, {}, {}},
        {kSiteVancl, {{Edit::ReplaceAnyCaseWhenPresent, "/small/", "/big/"}}, {}, {}},
        {kSiteDangdang, {{Edit::ReplaceAnyCaseWhenPresent, "_w_", "_u_"}}, {}, {}},
        {kSiteAlibaba, {}, {"img-placeholder.png"}, {}},
        // Script-escaped slashes: deleting "u002F" leaves the backslash, which then becomes "/".
        {kSiteEbay,
         {{Edit::Replace, "u002F", ""}, {Edit::Replace, "\\", "/"}},
         {".js", ".htm", ".ashx"},
         {"+ path +", "+url+"}},
        {kSiteYhd, {{Edit::Replace, "_50x50.jpg", ".jpg"}}, {}, {}},
    };
    return rules;
}

void applyEdit(std::string& text, const AddressEdit& edit) {
    switch (edit.kind) {
    case Edit::Replace:
        text::replaceAll(text, edit.from, edit.to);
        break;
    case Edit::ReplaceAnyCaseWhenPresent:
        if (text::contains(text, edit.from))
            text::replaceAll(text, edit.from, edit.to, true);
        break;
    case Edit::DropTrailing:
        if (text.ends_with(edit.from))
            text.resize(text.size() - edit.from.size());
        break;
    }
}

bool rejected(std::string_view text, const AddressRule& rule) {
    auto endsWith = [&](std::string_view ending) { return text.ends_with(ending); };
    auto holds = [&](std::string_view part) { return text::contains(text, part); };
    return std::any_of(rule.rejectEndings.begin(), rule.rejectEndings.end(), endsWith) ||
           std::any_of(rule.rejectParts.begin(), rule.rejectParts.end(), holds);
}

std::string_view schemeRepair(std::string_view token) {
    if (token.starts_with("//"))
        return "https:";
    if (token.starts_with(":/"))
        return "http";
    return {};
}

} // namespace

std::string NormalisePictureAddress(std::string_view token, SiteCode site) {
    std::string text;
    NormalisePictureAddressInto(text, token, site);
    return text;
}

void NormalisePictureAddressInto(std::string& text, std::string_view token, SiteCode site) {
    std::string_view scheme = schemeRepair(token);
    // The repaired scheme holds neither "?" nor ")", so cutting the token first gives the same text and copies
    // only what is kept.
    token = token.substr(0, token.find('?'));
    token = token.substr(0, token.find(')'));
    text.assign(scheme).append(token);
    if (text.ends_with("_.webp"))
        text.resize(text.size() - 6);

    const auto& rules = addressRules();
    auto rule = std::find_if(rules.begin(), rules.end(), [site](const AddressRule& r) { return r.site == site; });
    if (rule == rules.end())
        return;
    for (const AddressEdit& edit : rule->edits)
        applyEdit(text, edit);
    if (rejected(text, *rule))
        text.clear();
}

} // namespace vorla
