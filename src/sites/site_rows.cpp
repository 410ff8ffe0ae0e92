#include "site_rows.h"

namespace vorla::sites {

using enum LayoutSection;

std::string marker(std::string_view host, std::string_view path) {
    std::string result(host);
    result += path;
    return result;
}

ScanRule wholeText(std::string_view start, std::string_view end, RuleCondition condition) {
    return {kWholeText, "", start, end, kDesc, kPlain, condition};
}

ScanRule inPage(std::string_view sectionStart, std::string_view sectionEnd, std::string_view start,
                std::string_view end) {
    return {sectionStart, sectionEnd, start, end, kDesc, kPlain};
}

SiteRules pageRules(std::vector<ScanRule> gallery, std::vector<ScanRule> description) {
    SiteRules rules;
    rules.gallery = std::move(gallery);
    rules.descriptionInPage = true;
    rules.inPageDescription = std::move(description);
    return rules;
}

SiteRules documentRules(std::vector<ScanRule> gallery, std::vector<ScanRule> document, DocumentPreparation preparation,
                        VideoRule video) {
    SiteRules rules;
    rules.gallery = std::move(gallery);
    rules.documentDescription = std::move(document);
    rules.preparation = preparation;
    rules.video = video;
    return rules;
}

DescriptionSource anchoredAt(std::vector<std::string> anchors, DescriptionAnchor::Begin begin, char endChar,
                             std::string_view prefix, bool unescapeSlashes) {
    return {.anchor = {{std::move(anchors), begin, endChar, prefix, unescapeSlashes}}};
}

const std::vector<ScanRule>& CommonDocumentRules() {
    static const std::vector<ScanRule> rules = {
        wholeText("src=\"", "\""),
        wholeText("background=\"", "\"", RuleCondition::BackgroundOption),
    };
    return rules;
}

const std::vector<ScanRule>& TmallTaobaoGallery() {
    static const std::vector<ScanRule> rules = {
        {"J_UlThumb", "</ul>", "src=\"", "\"", kMain, kCut},
        {"J_TSaleProp tb-img", "</ul>", "background:url(", ")", kColour, kCut},
    };
    return rules;
}

DescriptionSource TmallTaobaoDescription(char quote) {
    return anchoredAt(
        {"//" + std::string(hosts::kTaobaoDescriptionCdn), "//" + std::string(hosts::kAlibabaDescriptionCdn)},
        DescriptionAnchor::Begin::AtAnchor, quote, "http:");
}

// Tmall and Taobao, 2025/26: the page's data is a JSON object after the application context.
PageLayout IceLayout() {
    return {.name = "2025/26",
            .json = {.marker = "window.__ICE_APP_CONTEXT__", .leadIn = "var b"},
            .rules = {fromJson(Gallery, "loaderData.home.data.res.item.images[]"),
                      fromJson(Colour, "loaderData.home.data.res.skuBase.props[].values[].image"),
                      fromJson(Video, "loaderData.home.data.res.componentsVO.headImageVO.videos[].url")},
            .record = {.itemId = "loaderData.home.data.res.item.itemId",
                       .title = "loaderData.home.data.res.item.title",
                       .price = "loaderData.home.data.res.componentsVO.priceVO.price.priceText",
                       .shop = "loaderData.home.data.res.seller.shopName",
                       .groups = "loaderData.home.data.res.skuBase.props[]",
                       .groupName = "name",
                       .values = "values[]",
                       .valueName = "name",
                       .valuePicture = "image",
                       .valueId = "vid",
                       .attributes = "loaderData.home.data.res.componentsVO.extensionInfoVO.infos[].items[]",
                       .attributeName = "title",
                       .attributeValue = "text[]",
                       .skus = "loaderData.home.data.res.skuBase.skus[]",
                       .skuValues = "propPath",
                       .skuKey = "skuId",
                       .skuPrices = "loaderData.home.data.res.skuCore.sku2info",
                       .keyedPrice = "price.priceText"}};
}

// Tmall and Taobao, 2020–2023: the description address on the newer description hosts, quoted as before.
PageLayout DescriptionHostsLayout(std::string_view quote) {
    return {.name = "2020–2023",
            .rules = {descriptionAnchor("//" + std::string(hosts::kTaobaoDescriptionNew), quote),
                      descriptionAnchor("//" + std::string(hosts::kTaobaoDescriptionNewAlt), quote),
                      descriptionAnchor("//" + std::string(hosts::kTmallItemCdn) + "/desc/icoss!", quote)}};
}

SiteRules MeilishuoMogujieRules() {
    return documentRules({{"topImages:", "]", "\"http", "\"", kMain, kPlain},
                          {"attribute", "listBanner", "\"img\":\"", "\"", kColour, kPlain}},
                         {wholeText("\"http", "\"")}, DocumentPreparation::UnescapeScriptSlashes);
}

const std::vector<RefusalMarker>& AlibabaGroupRefusals() {
    // The denial page of a content network is a few hundred bytes, a security check page some ten kilobytes; a
    // product page that merely mentions their words is far longer, and is not searched for them.
    constexpr std::size_t kLongestCheckPage = 512 * 1024;
    static const std::vector<RefusalMarker> rows = {
        {.reason = kSecurityCheckReason,
         .host = "",
         .texts = {"<!--rgv587_flag:sm-->"},
         .longestPage = kLongestCheckPage},
        {.reason = kSecurityCheckReason,
         .host = "",
         .texts = {"window._config_ = {\"action\":", "punish"},
         .longestPage = kLongestCheckPage},
        // The slider check of today: its configuration may begin on a line of its own, and the page names itself.
        {.reason = kSecurityCheckReason,
         .host = "",
         .texts = {"window._config_ = {", "#nocaptcha"},
         .longestPage = kLongestCheckPage},
        {.reason = kSecurityCheckReason, .host = "", .texts = {"<punish-component"}, .longestPage = kLongestCheckPage},
        {.reason = kSecurityCheckReason,
         .host = "",
         .texts = {"<title>Captcha Interception</title>"},
         .longestPage = kLongestCheckPage},
    };
    return rows;
}

namespace {

std::vector<RefusalMarker> pageRows(std::string_view reason, RefusalKind kind, std::vector<std::string_view> texts) {
    constexpr std::size_t kLongestNoticePage = 1024 * 1024;
    std::vector<RefusalMarker> rows;
    for (std::string_view text : texts)
        rows.push_back(
            {.reason = reason, .host = "", .texts = {text}, .longestPage = kLongestNoticePage, .kind = kind});
    return rows;
}

} // namespace

std::vector<RefusalMarker> goneWhen(std::vector<std::string_view> texts) {
    return pageRows(kGoneReason, RefusalKind::Gone, std::move(texts));
}

std::vector<RefusalMarker> siteErrorWhen(std::vector<std::string_view> texts) {
    return pageRows(kSiteErrorReason, RefusalKind::SiteError, std::move(texts));
}

std::vector<RefusalMarker> joined(std::vector<RefusalMarker> first, const std::vector<RefusalMarker>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

LayoutRule fromJson(LayoutSection section, std::string_view path, LayoutFixUp fixUp) {
    return {.section = section, .path = path, .fixUp = fixUp};
}

LayoutRule fromTokens(LayoutSection section, std::string startToken, std::string_view endToken, LayoutFixUp fixUp) {
    return {.section = section, .startToken = std::move(startToken), .endToken = endToken, .fixUp = fixUp};
}

LayoutRule fromAttribute(LayoutSection section, std::string_view tag, std::string_view attribute, LayoutFixUp fixUp) {
    return {.section = section, .tag = {.name = tag, .attribute = attribute}, .fixUp = fixUp};
}

LayoutRule descriptionAnchor(std::string anchor, std::string_view quote) {
    return {.section = DescriptionAddress,
            .startToken = std::move(anchor),
            .endToken = quote,
            .valueFromStartToken = true,
            .prefix = "http:"};
}

PageLayout browserCopyGallery(std::string startToken, std::string_view endToken,
                              std::vector<std::string_view> sections) {
    PageLayout layout{.name = "browser copy"};
    const LayoutSection kinds[] = {Gallery, Colour};
    for (std::size_t n = 0; n < sections.size() && n < std::size(kinds); ++n)
        layout.rules.push_back({.section = kinds[n],
                                .sectionStart = sections[n],
                                .sectionEnd = "</ul>",
                                .startToken = startToken,
                                .endToken = endToken});
    return layout;
}

} // namespace vorla::sites
