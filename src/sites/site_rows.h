#pragma once

#include "site_hosts.h"
#include "site_profile.h"

#include <string>
#include <string_view>
#include <vector>

// Shorthands for writing profiles, and the rows that a family of sites shares (written once here).
namespace vorla::sites {

inline constexpr auto kDesc = PictureKind::DescriptionPicture;
inline constexpr auto kMain = PictureKind::MainPicture;
inline constexpr auto kColour = PictureKind::ColourPicture;
inline constexpr auto kPlain = ScanMode::Normalise;
inline constexpr auto kCut = ScanMode::NormaliseAndCut;

// A host directly followed by a path text.
std::string marker(std::string_view host, std::string_view path);

// A description rule over the whole text.
ScanRule wholeText(std::string_view start, std::string_view end, RuleCondition condition = RuleCondition::Always);

// An in-page description rule: kind 0, mode 0.
ScanRule inPage(std::string_view sectionStart, std::string_view sectionEnd, std::string_view start,
                std::string_view end);

// The rules of a site whose description stands in the product page.
SiteRules pageRules(std::vector<ScanRule> gallery, std::vector<ScanRule> description);

// The rules of a site whose description is a separate document.
SiteRules documentRules(std::vector<ScanRule> gallery, std::vector<ScanRule> document,
                        DocumentPreparation preparation = DocumentPreparation::None, VideoRule video = {});

// A description anchor.
DescriptionSource anchoredAt(std::vector<std::string> anchors, DescriptionAnchor::Begin begin, char endChar,
                             std::string_view prefix, bool unescapeSlashes = false);

// The description document rules of AliExpress, Tmall, Taobao, DHgate and eBay.
const std::vector<ScanRule>& CommonDocumentRules();

// Tmall and Taobao: their gallery, the anchors of their description address, and their layouts of 2025/26.
const std::vector<ScanRule>& TmallTaobaoGallery();
DescriptionSource TmallTaobaoDescription(char quote);
PageLayout IceLayout();
PageLayout DescriptionHostsLayout(std::string_view quote);

// Meilishuo and Mogujie: the same shop platform.
SiteRules MeilishuoMogujieRules();

// The security-check pages of the Alibaba group (AliExpress, Tmall, Taobao, 1688, Alibaba).
const std::vector<RefusalMarker>& AlibabaGroupRefusals();

// Page rows, one per text: the site's page that says its product is gone, or the site's own error page. A row
// counts only for a page in which nothing of a product is found, as every page row does.
std::vector<RefusalMarker> goneWhen(std::vector<std::string_view> texts);
std::vector<RefusalMarker> siteErrorWhen(std::vector<std::string_view> texts);
// The rows of both tables, in their order.
std::vector<RefusalMarker> joined(std::vector<RefusalMarker> first, const std::vector<RefusalMarker>& second);

// Layout rows.
LayoutRule fromJson(LayoutSection section, std::string_view path, LayoutFixUp fixUp = LayoutFixUp::None);
LayoutRule fromTokens(LayoutSection section, std::string startToken, std::string_view endToken,
                      LayoutFixUp fixUp = LayoutFixUp::None);
// Every value of an attribute of the tags of a name, read as an HTML parser reads it.
LayoutRule fromAttribute(LayoutSection section, std::string_view tag, std::string_view attribute,
                         LayoutFixUp fixUp = LayoutFixUp::None);
// A description address that begins at its host, read like the site's own anchors: up to the quote, "http:" first.
LayoutRule descriptionAnchor(std::string anchor, std::string_view quote);
// A copy of the page that the browser saved after its scripts ran: the gallery the site's rules read from the
// served page, with the attributes written as the browser writes them (in double quotes, quotes inside them as
// &quot;). The first section is the gallery, the second (if any) the colours; each ends at "</ul>".
PageLayout browserCopyGallery(std::string startToken, std::string_view endToken,
                              std::vector<std::string_view> sections);

} // namespace vorla::sites
