#include "site_rows.h"

namespace vorla::sites {

namespace {

std::vector<PageLayout> layouts() {
    using enum LayoutSection;
    return {{.name = "2019–2022",
             .json = {.marker = "window.runParams", .innerKey = "data:"},
             .rules = {fromJson(Gallery, "imageModule.imagePathList[]"),
                       fromJson(Colour, "skuModule.productSKUPropertyList[].skuPropertyValues[].skuPropertyImagePath",
                                LayoutFixUp::StripSizeSuffix),
                       fromJson(DescriptionAddress, "descriptionModule.descriptionUrl")},
             .record = {.itemId = "actionModule.productId",
                        .title = "titleModule.subject",
                        .currency = "priceModule.minAmount.currency",
                        .lowPrice = "priceModule.minAmount.value",
                        .highPrice = "priceModule.maxAmount.value",
                        .shop = "storeModule.storeName",
                        .groups = "skuModule.productSKUPropertyList[]",
                        .groupName = "skuPropertyName",
                        .values = "skuPropertyValues[]",
                        .valueName = "propertyValueDisplayName",
                        .valuePicture = "skuPropertyImagePath",
                        .valueId = "propertyValueId",
                        .attributes = "specsModule.props[]",
                        .attributeName = "attrName",
                        .attributeValue = "attrValue",
                        .skus = "skuModule.skuPriceList[]",
                        .skuValues = "skuPropIds",
                        .skuPrice = "skuVal.skuAmount.value"}},
            // Colours and description are left to the site's own scripts: the page holds the gallery only.
            {.name = "2023–2025",
             .json = {.marker = "window._d_c_.DCData"},
             .rules = {fromJson(Gallery, "imagePathList[]")}}};
}

} // namespace

const SiteProfile& AliExpress() {
    static const SiteProfile profile{
        .code = kSiteAliExpress,
        .name = "aliexpress",
        .markers = {marker(hosts::kAliExpressDomain, "/")},
        // The US site and the Russian one; country and mobile hosts of aliexpress.com are matched above.
        .todaysMarkers = {"aliexpress.us/item/", "aliexpress.ru/item/"},
        .pickUpMarkers = {marker(hosts::kAliExpressDomain, "/item/"), marker(hosts::kAliExpressDomain, "/store/")},
        .rules = documentRules({{"imageBigViewURL=[", "]", "\"https:", "\"", kMain, kPlain},
                                {"sku-attr-list util-clearfix", "</ul>", "src=\"", "\"", kColour, kCut}},
                               CommonDocumentRules()),
        .description = anchoredAt({"descUrl=\""}, DescriptionAnchor::Begin::AfterAnchor, '"', "http:"),
        .layouts = layouts(),
        .containers = {"#product-description", "[data-pl=product-description]", ".detail-desc-decorate-richtext"},
        // Class names generated per build: matched by their stable part.
        .colourSwatches = {".sku-item--image--*"},
        .refusals = joined(AlibabaGroupRefusals(), goneWhen({"Sorry, this item is no longer available",
                                                             "This product is no longer available"})),
    };
    return profile;
}

} // namespace vorla::sites
