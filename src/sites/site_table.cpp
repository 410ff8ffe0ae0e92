#include "site_table.h"

#include "site_hosts.h"
#include "text_util.h"

#include <algorithm>

namespace vorla {

namespace {

std::string marker(std::string_view host, std::string_view path) {
    std::string result(host);
    result += path;
    return result;
}

const std::vector<std::string>& markersOf(SiteCode site) {
    const auto& table = SiteTable();
    return table[static_cast<std::size_t>(site - kFirstSite)].markers;
}

} // namespace

const std::vector<SiteMarkers>& SiteTable() {
    using namespace hosts;
    static const std::vector<SiteMarkers> table = {
        {kSiteAliExpress, {marker(kAliExpressDomain, "/")}},
        {kSiteTmall, {marker(kTmallItemDetail, "/"), marker(kTmallHkItemDetail, "")}},
        {kSiteTaobao, {marker(kTaobaoItem, "/")}},
        {kSite1688, {marker(k1688Detail, "/offer/")}},
        {kSiteDHgate, {marker(kDHgateDomain, "/store/product/"), marker(kDHgateDomain, "/product/")}},
        {kSiteJD, {marker(kJDItem, "/")}},
        {kSiteMeilishuo, {marker(kMeilishuoItem, "/detail/")}},
        {kSiteSuning, {marker(kSuningProduct, "/")}},
        {kSiteGome, {marker(kGomeItem, "/")}},
        {kSiteVancl, {marker(kVanclItem, "/")}},
        {kSiteEelly, {marker(kEellyWww, "/goods/")}},
        {kSiteDangdang, {marker(kDangdangProduct, "/")}},
        {kSiteAlibaba, {marker(kAlibabaWww, "/product-detail/")}},
        {kSiteEbay, {marker(kEbayWww, "/itm/")}},
        {kSiteMogujie, {marker(kMogujieShop, "/detail/")}},
        {kSiteYhd, {marker(kYhdItem, "/item/")}},
        {kSiteOpple, {marker(kOppleShop, "/index.php/")}},
    };
    return table;
}

SiteCode RecogniseSite(std::string_view address) {
    for (const SiteMarkers& row : SiteTable()) {
        if (ContainsAnyMarker(address, row.markers))
            return row.site;
    }
    return kSiteUnknown;
}

const std::vector<std::string>& AliPickUpMarkers() {
    using namespace hosts;
    static const std::vector<std::string> markers = {
        std::string(kTaobaoItem), std::string(kTmallItemDetail),          std::string(kTmallHkItemDetail),
        std::string(k1688Detail), marker(kAlibabaPictureCdn, "/tfscom/"),
    };
    return markers;
}

const std::vector<std::string>& OtherPickUpMarkers() {
    static const std::vector<std::string> markers = [] {
        using namespace hosts;
        std::vector<std::string> list = {
            marker(kAliExpressDomain, "/item/"),
            marker(kAliExpressDomain, "/store/"),
            marker(kDHgateDomain, "/store/product/"),
            marker(kDHgateDomain, "/product/"),
        };
        for (SiteCode site : {kSiteJD, kSiteMeilishuo, kSiteMogujie, kSiteSuning, kSiteVancl, kSiteGome, kSiteEelly,
                              kSiteDangdang, kSiteAlibaba, kSiteEbay, kSiteYhd, kSiteOpple}) {
            const auto& own = markersOf(site);
            list.insert(list.end(), own.begin(), own.end());
        }
        return list;
    }();
    return markers;
}

bool ContainsAnyMarker(std::string_view text, const std::vector<std::string>& markers) {
    return std::any_of(markers.begin(), markers.end(), [&](const std::string& m) { return text::contains(text, m); });
}

} // namespace vorla
