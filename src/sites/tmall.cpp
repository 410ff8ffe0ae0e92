#include "site_rows.h"

namespace vorla::sites {

namespace {

std::vector<PageLayout> layouts() {
    PageLayout older = DescriptionHostsLayout("\"");
    // Tmall's video of these years is named by its id, like Taobao's.
    older.rules.push_back({.section = LayoutSection::Video,
                           .startToken = "\"videoId\":\"",
                           .endToken = "\"",
                           .prefix = "http://" + std::string(hosts::kTaobaoVideoInfo) + "/videoapi/info.php?vid="});
    return {IceLayout(), older};
}

} // namespace

// Tmall HK's pages are Tmall's.
const SiteProfile& Tmall() {
    static const SiteProfile profile{
        .code = kSiteTmall,
        .name = "tmall",
        .markers = {marker(hosts::kTmallItemDetail, "/"), marker(hosts::kTmallHkItemDetail, "")},
        .todaysMarkers = {"detail.m.tmall.com/item.htm", "detail.m.tmall.hk/item.htm"},
        .pickUp = PickUp::UpgradeToHttps,
        .pickUpMarkers = {std::string(hosts::kTmallItemDetail), std::string(hosts::kTmallHkItemDetail)},
        .rules = documentRules(TmallTaobaoGallery(), CommonDocumentRules(), DocumentPreparation::None,
                               {"valFlashUrl\":\"", VideoAddressBuilder::SchemeRelative}),
        .description = TmallTaobaoDescription('"'),
        .pictureAddress = {.rejectEndings = {"spaceball.gif", "/online.aw"}},
        .layouts = layouts(),
        .containers = {"#J_DivItemDesc", ".descV8-container", "#description"},
        .refusals = joined(AlibabaGroupRefusals(), goneWhen({"很抱歉，您查看的商品找不到了", "此商品已下架"})),
    };
    return profile;
}

} // namespace vorla::sites
