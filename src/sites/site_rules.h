#pragma once

#include "picture_kind.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The kinds of rows a site profile is made of: the scanner rules of its pages, where its description address and
// video stand, and the fix-ups of its picture addresses. The engines in src/extract read them; these are data only.
namespace vorla {

// How a scanner rule treats each token.
enum class ScanMode : int {
    Normalise = 0,       // the token is normalised
    NormaliseAndCut = 1, // the token is normalised and then cut at its last underscore
};

// SectionStart that scans the whole text.
inline constexpr std::string_view kWholeText = "ALL";

// When a rule applies.
enum class RuleCondition {
    Always,
    BackgroundOption, // only when the option "背景素材" (BackgroundChkbox) is ticked at the moment the rule is reached
};

// The arguments of one ScanPictureTokens call.
struct ScanRule {
    std::string_view sectionStart = {}; // kWholeText for the whole text
    std::string_view sectionEnd = {};
    std::string_view startToken = {};
    std::string_view endToken = {};
    PictureKind kind;
    ScanMode mode;
    RuleCondition condition = RuleCondition::Always;
};

// What is done to a description document before its rules apply.
enum class DocumentPreparation {
    None,
    UnescapeScriptSlashes, // UnescapeScriptSlashes (description_address.h)
};

// How the video address is built from the text after the video marker.
enum class VideoAddressBuilder {
    None,           // the site lists no video
    SchemeRelative, // skip two characters (the "//"), take the text up to the next '"', prefix "http://"
    VideoInfo,      // the text up to the next '"' is a video id for the video-information server
};

struct VideoRule {
    std::string_view marker = {}; // empty: no video
    VideoAddressBuilder builder = VideoAddressBuilder::None;
};

// The scanner rules of a site's pages.
struct SiteRules {
    std::vector<ScanRule> gallery = {}; // product page, only when "主图颜色图" is ticked
    bool descriptionInPage = false;
    std::vector<ScanRule> inPageDescription = {};   // product page, whatever the options, when descriptionInPage
    std::vector<ScanRule> documentDescription = {}; // description document otherwise (FindDescriptionAddress)
    DocumentPreparation preparation = DocumentPreparation::None;
    VideoRule video = {}; // looked for in the product page when "主图颜色图" is ticked
};

// Where a site's description address stands in its product page.
struct DescriptionAnchor {
    std::vector<std::string> anchors = {}; // tried in order; the first that occurs counts
    enum class Begin { AtAnchor, AfterAnchor, TwoAfterAnchor } begin = Begin::AfterAnchor;
    char endChar = '"';
    std::string_view prefix = {};
    bool unescapeSlashes = false; // eBay writes its slashes script-escaped
};

// How a site's description document is found: through an anchor in the page, or built from the item id of the
// page address on the site's item-data host. Neither: the site names no document.
struct DescriptionSource {
    std::vector<DescriptionAnchor> anchor = {}; // at most one
    std::string_view itemDataHost = {};
};

// One change of an address, applied in the order of the site's list.
struct AddressEdit {
    enum class Kind {
        Replace,                   // every occurrence, exact case
        ReplaceAnyCaseWhenPresent, // only when `from` occurs in exact case; then every occurrence in any case
        DropTrailing,              // remove `from` once from the end
    };
    Kind kind;
    std::string_view from = {};
    std::string_view to = {};
};

// The fix-ups and junk tests of a site's picture addresses. The edits run first; then the address is rejected
// when it ends with one of the endings or contains one of the parts.
struct PictureAddressRules {
    std::vector<AddressEdit> edits = {};
    std::vector<std::string_view> rejectEndings = {};
    std::vector<std::string_view> rejectParts = {};
};

// How the scanner completes the address of a token of one kind after the normaliser.
struct TokenCompletion {
    enum class How {
        Prefix,             // the prefix goes before the address
        NormaliseAgain,     // the address goes through the normaliser once more
        NormaliseAndPrefix, // once more through the normaliser, then the prefix before it
    };
    PictureKind kind;
    How how;
    std::string prefix = {};
};

} // namespace vorla
