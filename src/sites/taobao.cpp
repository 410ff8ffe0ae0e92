#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Taobao() {
    static const SiteProfile profile{
        .code = kSiteTaobao,
        .name = "taobao",
        .markers = {marker(hosts::kTaobaoItem, "/")},
        // The international site and the mobile detail pages.
        .todaysMarkers = {"world.taobao.com/item/", "h5.m.taobao.com/awp/core/detail.htm", "main.m.taobao.com/detail/",
                          "item.m.taobao.com/item.htm"},
        .pickUp = PickUp::UpgradeToHttps,
        // The picture CDN's item pictures are picked up like the group's item pages.
        .pickUpMarkers = {std::string(hosts::kTaobaoItem), marker(hosts::kAlibabaPictureCdn, "/tfscom/")},
        .rules = documentRules(TmallTaobaoGallery(), CommonDocumentRules(), DocumentPreparation::None,
                               {"\"videoId\":\"", VideoAddressBuilder::VideoInfo}),
        .description = TmallTaobaoDescription('\''),
        .pictureAddress = {.rejectEndings = {"/online.aw", "/promotion_image.php", "spaceball.gif", ".htm"},
                           .rejectParts = {hosts::kAlibabaQrCodeServer, "/wangwang/smiley/"}},
        .layouts = {IceLayout(), DescriptionHostsLayout("'")},
        .containers = {"#J_DivItemDesc", ".descV8-container", "#description"},
        .refusals = joined(AlibabaGroupRefusals(), goneWhen({"很抱歉，您查看的宝贝不存在", "此宝贝已下架"})),
    };
    return profile;
}

} // namespace vorla::sites
