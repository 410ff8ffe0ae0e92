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

namespace {

constexpr std::size_t npos = std::string::npos;

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void StripSizedCopySuffix(std::string& address) {
    // The format a browser was sent the copy in comes last: "a.jpg_220x220q75.jpg_.avif".
    for (std::string_view format : {"_.avif", "_.webp"}) {
        if (address.ends_with(format))
            address.resize(address.size() - format.size());
    }
    std::size_t name = address.rfind('/');
    std::size_t cut = address.rfind('_');
    if (cut == npos || (name != npos && cut < name))
        return;
    std::string_view suffix = std::string_view(address).substr(cut + 1);
    std::size_t x = suffix.find('x');
    std::size_t dot = suffix.find('.');
    if (x == npos || dot == npos || x > dot || dot + 1 == suffix.size())
        return;
    std::string_view height = suffix.substr(x + 1, dot - x - 1);
    height = height.substr(0, height.find('q'));
    std::string_view before =
        std::string_view(address).substr(name == npos ? 0 : name + 1, cut - (name == npos ? 0 : name + 1));
    if (!allDigits(suffix.substr(0, x)) || !allDigits(height) || before.find('.') == npos)
        return;
    address.resize(cut);
}

} // namespace vorla
