#include "rule_book.h"

#include "description_address.h"
#include "site_hosts.h"
#include "text_util.h"

namespace vorla {

namespace {

constexpr auto kDesc = PictureKind::DescriptionPicture;
constexpr auto kMain = PictureKind::MainPicture;
constexpr auto kColour = PictureKind::ColourPicture;
constexpr auto kPlain = ScanMode::Normalise;
constexpr auto kCut = ScanMode::NormaliseAndCut;

// A description rule over the whole text.
ScanRule wholeText(std::string_view start, std::string_view end, RuleCondition condition = RuleCondition::Always) {
    return {kWholeText, "", start, end, kDesc, kPlain, condition};
}

// In-page description rules: kind 0, mode 0.
ScanRule inPage(std::string_view sectionStart, std::string_view sectionEnd, std::string_view start,
                std::string_view end) {
    return {sectionStart, sectionEnd, start, end, kDesc, kPlain};
}

// The description document rules of AliExpress, Tmall, Taobao, DHgate and eBay.
const std::vector<ScanRule> kCommonDocument = {
    wholeText("src=\"", "\""),
    wholeText("background=\"", "\"", RuleCondition::BackgroundOption),
};

const std::vector<ScanRule> kTmallTaobaoGallery = {
    {"J_UlThumb", "</ul>", "src=\"", "\"", kMain, kCut},
    {"J_TSaleProp tb-img", "</ul>", "background:url(", ")", kColour, kCut},
};

const std::vector<ScanRule> kMeilishuoMogujieGallery = {
    {"topImages:", "]", "\"http", "\"", kMain, kPlain},
    {"attribute", "listBanner", "\"img\":\"", "\"", kColour, kPlain},
};

const std::vector<ScanRule> kMeilishuoMogujieDocument = {wholeText("\"http", "\"")};

// A site whose description stands in the product page.
SiteRules pageSite(SiteCode site, std::vector<ScanRule> gallery, std::vector<ScanRule> description) {
    SiteRules rules;
    rules.site = site;
    rules.gallery = std::move(gallery);
    rules.descriptionInPage = true;
    rules.inPageDescription = std::move(description);
    return rules;
}

// A site whose description is a separate document.
SiteRules documentSite(SiteCode site, std::vector<ScanRule> gallery, std::vector<ScanRule> document,
                       DocumentPreparation preparation = DocumentPreparation::None, VideoRule video = {}) {
    SiteRules rules;
    rules.site = site;
    rules.gallery = std::move(gallery);
    rules.documentDescription = std::move(document);
    rules.preparation = preparation;
    rules.video = video;
    return rules;
}

// One entry per site, in the order of the codes.
const std::vector<SiteRules>& ruleBook() {
    using enum VideoAddressBuilder;
    constexpr auto kUnescape = DocumentPreparation::UnescapeScriptSlashes;
    constexpr auto kNone = DocumentPreparation::None;
    static const std::vector<SiteRules> book = {
        documentSite(kSiteAliExpress,
                     {{"imageBigViewURL=[", "]", "\"https:", "\"", kMain, kPlain},
                      {"sku-attr-list util-clearfix", "</ul>", "src=\"", "\"", kColour, kCut}},
                     kCommonDocument),
        documentSite(kSiteTmall, kTmallTaobaoGallery, kCommonDocument, kNone, {"valFlashUrl\":\"", SchemeRelative}),
        documentSite(kSiteTaobao, kTmallTaobaoGallery, kCommonDocument, kNone, {"\"videoId\":\"", VideoInfo}),
        // 1688's second document rule takes the addresses written with backslash-escaped quotes.
        documentSite(kSite1688,
                     {{"nav nav-tabs fd-clr", "</ul>", "original\":\"", "\"", kMain, kPlain},
                      {"list-leading", "</ul>", "original\":\"", "\"", kColour, kPlain}},
                     {wholeText("src=\"", "\""), wholeText("src=\\\"", "\\\"")}),
        documentSite(kSiteDHgate, {{"<ul id=\"simgList\">", "</ul>", "b-init=\"", "\"", kMain, kPlain}},
                     kCommonDocument),
        // JD's description addresses end where a backslash follows them.
        documentSite(kSiteJD, {{"img-hover", "</ul>", "data-url='", "'", kMain, kPlain}}, {wholeText("//img", "\\")}),
        documentSite(kSiteMeilishuo, kMeilishuoMogujieGallery, kMeilishuoMogujieDocument, kUnescape),
        pageSite(kSiteSuning, {{"imgzoom-thumb-main", "</ul>", "src-large=\"", "\"", kMain, kPlain}},
                 {inPage("productDetail", "vertical-line", "src2=\"", "\"")}),
        documentSite(kSiteGome, {{"pic-list j-listroll", "</ul>", "bpic=\"", "\"", kMain, kPlain}},
                     {wholeText("gome-src='", "'")}),
        pageSite(kSiteVancl, {{"<ul id=\"imageMenu\">", "</ul>", "SpriteSmallImgs\" name=\"", "\"", kMain, kPlain}},
                 {inPage(kWholeText, "", "<img original=\"", "\""),
                  inPage("itemtagcontentpart", "<script type=\"text/jscript\">", "<img src=\"", "\"")}),
        pageSite(kSiteEelly, {{kWholeText, "", "bimg=\"", "\"", kMain, kPlain}},
                 {inPage("goods-view", "main_rdiv", "lazy_src=\"", "\"")}),
        pageSite(kSiteDangdang, {{"pic_list clearfix", "</ul>", "id=\"", "\"", kMain, kPlain}},
                 {inPage("<!-- 商品详情 begin -->", "<!-- 商品详情 end -->", "src=\"", "\"")}),
        pageSite(kSiteAlibaba, {{"inav util-clearfix", "</ul>", "src=\"", "\"", kMain, kCut}},
                 {inPage("J-rich-text-description", "id=\"J-ls-feedback\"", "src=\"", "\"")}),
        documentSite(kSiteEbay, {{"new enImgCarousel", "});", "maxImageUrl\":\"", "\"", kMain, kPlain}},
                     kCommonDocument),
        documentSite(kSiteMogujie, kMeilishuoMogujieGallery, kMeilishuoMogujieDocument, kUnescape),
        pageSite(kSiteYhd, {{"mBox clearfix", "</div>", "src=\"", "\"", kMain, kPlain}},
                 {inPage("proDescVideo", "prodDescDijiaAds", "original=\"", "\"")}),
        pageSite(kSiteOpple, {{"slideshow productsldieshow", "</div>", "src=\"", "\"", kMain, kPlain}},
                 {inPage("<div class=\"d-line\">", "<div class=\"toCartBtn\">", "src=\"", "\"")}),
    };
    return book;
}

std::string_view textUpToQuote(std::string_view text) {
    std::size_t quote = text.find('"');
    return quote == std::string_view::npos ? std::string_view{} : text.substr(0, quote);
}

} // namespace

const SiteRules& RuleBook::forSite(SiteCode site) {
    static const SiteRules none;
    if (site < kFirstSite || site > kLastSite)
        return none;
    return ruleBook()[static_cast<std::size_t>(site - kFirstSite)];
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
