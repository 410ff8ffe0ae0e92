#include "product_name.h"

#include "site_profile.h"

#include "sha256_digest.h"
#include "text_util.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vorla {

namespace {

// The text read left to right, each key of the table found where the reading stands replaced by its value (the
// first key that matches wins) and every other character kept.
template <typename Table> std::string replaceEach(std::string_view text, const Table& table) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto match = std::find_if(table.begin(), table.end(),
                                        [&](const auto& entry) { return text.substr(i).starts_with(entry.first); });
        if (match == table.end()) {
            out += text[i++];
            continue;
        }
        out += match->second;
        i += match->first.size();
    }
    return out;
}

constexpr std::size_t kMaxNameBytes = 80;
constexpr std::size_t kLongDigitRun = 6;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the first query parameter with one of the names, or empty.
std::string queryValue(std::string_view address, std::initializer_list<std::string_view> names) {
    const std::size_t question = address.find('?');
    if (question == std::string_view::npos)
        return {};
    std::string_view query = address.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && equals + 1 < pair.size()) {
            const std::string_view name = pair.substr(0, equals);
            if (std::find(names.begin(), names.end(), name) != names.end())
                return std::string(pair.substr(equals + 1));
        }
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
    }
    return {};
}

// The last run of at least kLongDigitRun digits in the text, or empty.
std::string lastLongDigitRun(std::string_view text) {
    std::string_view best;
    for (std::size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        if (end - i >= kLongDigitRun)
            best = text.substr(i, end - i);
        i = end;
    }
    return std::string(best);
}

// The last segment of the path that holds a digit, without its extension.
std::string_view lastSegmentWithDigit(std::string_view path) {
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        std::string_view segment = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
        segment = segment.substr(0, segment.rfind('.'));
        if (std::any_of(segment.begin(), segment.end(), isDigit))
            return segment;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    }
    return {};
}

bool isRefusedCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Cuts the text to at most `limit` bytes without splitting a UTF-8 character.
std::string cutAtCharacter(std::string text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string trimEnds(const std::string& text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::string foldBlanks(std::string_view text) {
    std::string folded;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (blank && !folded.empty())
            folded += ' ';
        blank = false;
        folded += c;
    }
    return folded;
}

std::string readEntities(std::string_view text) {
    static const std::array<std::pair<std::string_view, char>, 5> entities = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}};
    return replaceEach(text, entities);
}

} // namespace

std::string SiteShortName(SiteCode site) {
    const std::string_view name = ProfileOf(site).name;
    return name.empty() ? "unknown" : std::string(name);
}

std::string ItemIdFromAddress(std::string_view address) {
    std::string id = queryValue(address, {"id", "itemId", "item_id"});
    if (id.empty()) {
        const std::size_t scheme = address.find("://");
        std::string_view path = address.substr(scheme == std::string_view::npos ? 0 : scheme + 3);
        path = path.substr(std::min(path.size(), path.find('/')));
        const std::string_view segment = lastSegmentWithDigit(path.substr(0, path.find_first_of("?#")));
        const std::string run = lastLongDigitRun(segment);
        id = run.empty() ? std::string(segment) : run;
    }
    return id.empty() ? Sha256Hex(address).substr(0, 12) : SafeFileName(id);
}

std::string PageTitle(std::string_view page) {
    // Tags are matched in any letter case; the page is UTF-8, so lower-casing ASCII keeps every offset.
    const std::string lower = text::lowerAscii(page);
    std::size_t open = lower.find("<title");
    if (open == std::string::npos)
        return {};
    open = lower.find('>', open);
    const std::size_t close = lower.find("</title", open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return foldBlanks(readEntities(page.substr(open + 1, close - open - 1)));
}

std::string SafeFileName(std::string_view text) {
    std::string safe;
    for (char c : text)
        safe += isRefusedCharacter(static_cast<unsigned char>(c)) && c != '\t' && c != '\n' && c != '\r' ? '_' : c;
    safe = trimEnds(foldBlanks(safe), ". ");
    safe = trimEnds(cutAtCharacter(safe, kMaxNameBytes), ". ");
    return safe.empty() ? "_" : safe;
}

std::string ExpandNamePattern(std::string_view pattern, std::string_view site, std::string_view id,
                              std::string_view title) {
    const std::array<std::pair<std::string_view, std::string>, 3> values = {{
        {"{site}", SafeFileName(site)},
        {"{id}", SafeFileName(id)},
        {"{title}", title.empty() ? std::string() : SafeFileName(title)},
    }};
    return SafeFileName(replaceEach(pattern, values));
}

std::string ProductKey(std::string_view site, std::string_view itemId) {
    return std::string(site) + "/" + std::string(itemId);
}

} // namespace vorla
