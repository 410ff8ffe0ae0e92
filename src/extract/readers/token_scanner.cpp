#include "token_scanner.h"

#include "picture_address.h"
#include "site_profile.h"
#include "text_util.h"

#include <algorithm>

namespace vorla {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The part of the text a rule scans; empty when the section is missing or never closes.
std::string_view sectionOf(std::string_view text, std::string_view sectionStart, std::string_view sectionEnd) {
    if (sectionStart == kWholeText)
        return text;
    std::size_t start = text::find(text, sectionStart);
    if (start == npos || sectionEnd.empty())
        return {};
    text.remove_prefix(start + sectionStart.size());
    std::size_t end = text::find(text, sectionEnd);
    return end == npos ? std::string_view{} : text.substr(0, end);
}

// Finds the first occurrence at or after a position, remembering the last answer. Positions asked for only
// grow, and an occurrence found from an earlier position is still the first one from any later position up to
// it, so the text is read once in all.
class ForwardFinder {
public:
    ForwardFinder(std::string_view text, std::string_view needle) : m_text(text), m_needle(needle) {}

    std::size_t from(std::size_t pos) {
        if (!m_known || (m_found != npos && m_found < pos)) {
            m_found = text::find(m_text, m_needle, pos);
            m_known = true;
        }
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_needle;
    bool m_known = false;
    std::size_t m_found = npos;
};

// Completes the address stored for a candidate as the site's profile says for its kind.
void completeAddress(std::string& candidate, PictureKind kind, SiteCode site) {
    using How = TokenCompletion::How;
    for (const TokenCompletion& completion : ProfileOf(site).completions) {
        if (completion.kind != kind)
            continue;
        if (completion.how != How::Prefix)
            candidate = NormalisePictureAddress(candidate, site);
        if (completion.how != How::NormaliseAgain)
            candidate.insert(0, completion.prefix);
        return;
    }
}

} // namespace

void ScanPictureTokens(PictureListPort& list, std::string_view text, std::string_view startToken,
                       std::string_view endToken, std::string_view sectionStart, std::string_view sectionEnd,
                       PictureKind kind, ScanMode mode, SiteCode site) {
    if (startToken.empty() || endToken.empty())
        return;
    std::string_view work = sectionOf(text, sectionStart, sectionEnd);
    ForwardFinder ends(work, endToken);
    // The normaliser keeps only what precedes the first "?" and the first ")".
    ForwardFinder queries(work, "?");
    ForwardFinder parentheses(work, ")");
    std::string candidate; // one buffer for every token
    for (std::size_t start = text::find(work, startToken); start != npos; start = text::find(work, startToken, start)) {
        start += startToken.size();
        std::size_t end = ends.from(start);
        // Without an end token every later token is empty too: nothing more can be listed.
        if (end == npos)
            return;
        std::size_t kept = std::min({end, queries.from(start), parentheses.from(start)});
        if (kept - start > kLongestAddressBytes)
            continue;
        NormalisePictureAddressInto(candidate, work.substr(start, kept - start), site);
        if (mode == ScanMode::NormaliseAndCut)
            candidate.resize(CutAtLastUnderscore(candidate).size());
        if (text::isBlank(candidate))
            continue;
        completeAddress(candidate, kind, site);
        AppendListedPicture(list, kind, candidate);
    }
}

std::string_view CutAtLastUnderscore(std::string_view address) {
    return address.substr(0, address.rfind('_'));
}

} // namespace vorla
