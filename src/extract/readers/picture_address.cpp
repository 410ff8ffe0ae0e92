#include "picture_address.h"

#include "site_profile.h"
#include "text_util.h"

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

using Edit = AddressEdit::Kind;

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

bool rejected(std::string_view text, const PictureAddressRules& rule) {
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

    const PictureAddressRules& rules = ProfileOf(site).pictureAddress;
    for (const AddressEdit& edit : rules.edits)
        applyEdit(text, edit);
    if (rejected(text, rules))
        text.clear();
}

} // namespace vorla
