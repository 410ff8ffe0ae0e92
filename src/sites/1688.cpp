#include "site_rows.h"

namespace vorla::sites {

namespace {

// 2025/26: window.context = (function(b,d){…})(window.contextPath, {…});
std::vector<PageLayout> layouts() {
    using enum LayoutSection;
    return {{.name = "2025/26",
             .json = {.marker = "(window.contextPath,"},
             .rules = {fromJson(Gallery, "result.data.gallery.fields.offerImgList[]"),
                       fromJson(Colour, "result.data.Root.fields.dataJson.skuModel.skuProps[].value[].imageUrl"),
                       fromJson(Video, "result.data.gallery.fields.video"),
                       fromJson(DescriptionAddress, "result.data.description.fields.detailUrl")},
             .record = {.itemId = "result.global.globalData.offerId",
                        .title = "result.global.globalData.subject",
                        .price = "result.data.Root.fields.dataJson.tempModel.offerPrice",
                        .lowPrice = "result.data.Root.fields.dataJson.tempModel.priceRange.low",
                        .highPrice = "result.data.Root.fields.dataJson.tempModel.priceRange.high",
                        .shop = "result.data.Root.fields.dataJson.tempModel.companyName",
                        .groups = "result.data.Root.fields.dataJson.skuModel.skuProps[]",
                        .groupName = "prop",
                        .values = "value[]",
                        .valueName = "name",
                        .valuePicture = "imageUrl",
                        .attributes = "result.data.Root.fields.dataJson.productFeatureList[]",
                        .attributeName = "name",
                        .attributeValue = "value"}},
            browserCopyGallery("original&quot;:&quot;", "&quot;", {"nav nav-tabs fd-clr", "list-leading"})};
}

} // namespace

const SiteProfile& Site1688() {
    static const SiteProfile profile{
        .code = kSite1688,
        .name = "1688",
        .markers = {marker(hosts::k1688Detail, "/offer/")},
        .todaysMarkers = {"m.1688.com/offer/", "detail.m.1688.com/page/index.htm"},
        .pickUp = PickUp::UpgradeToHttps,
        .pickUpMarkers = {std::string(hosts::k1688Detail)},
        // The second document rule takes the addresses written with backslash-escaped quotes.
        .rules = documentRules({{"nav nav-tabs fd-clr", "</ul>", "original\":\"", "\"", kMain, kPlain},
                                {"list-leading", "</ul>", "original\":\"", "\"", kColour, kPlain}},
                               {wholeText("src=\"", "\""), wholeText("src=\\\"", "\\\"")}),
        .description = anchoredAt({"data-tfs-url=\""}, DescriptionAnchor::Begin::AfterAnchor, '"', ""),
        .pictureAddress = {.rejectEndings = {"startFlag.gif", "endFlag.gif", "spaceball.gif", "/online.aw"}},
        .layouts = layouts(),
        .containers = {"#desc-lazyload-container", ".desc-lazyload-container", "#detail"},
        .refusals = joined(AlibabaGroupRefusals(), goneWhen({"该商品已下架", "该商品不存在"})),
        .helpOnDescriptionFailure = true,
    };
    return profile;
}

} // namespace vorla::sites
