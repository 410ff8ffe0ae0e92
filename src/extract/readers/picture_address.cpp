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
