#include "description_containers.h"

#include <algorithm>
#include <array>

namespace vorla {

namespace {

// The description of a shown page is filled in by the site's scripts from its description document; a saved
// copy of that page holds the pictures in these containers. Sites whose description sits in the page itself
// have the section of their rule book here (as an id and as a class), for a saved page in which the rule book
// finds nothing. Keep each site's rows together.
constexpr std::array kContainers = std::to_array<DescriptionContainer>({
    {kSiteAliExpress, "#product-description"},
    {kSiteAliExpress, "[data-pl=product-description]"},
    {kSiteAliExpress, ".detail-desc-decorate-richtext"},
    {kSiteTmall, "#J_DivItemDesc"},
    {kSiteTmall, ".descV8-container"},
    {kSiteTmall, "#description"},
    {kSiteTaobao, "#J_DivItemDesc"},
    {kSiteTaobao, ".descV8-container"},
    {kSiteTaobao, "#description"},
    {kSite1688, "#desc-lazyload-container"},
    {kSite1688, ".desc-lazyload-container"},
    {kSite1688, "#detail"},
    {kSiteJD, "#J-detail-content"},
    {kSiteSuning, "#productDetail"},
    {kSiteSuning, ".productDetail"},
    {kSiteVancl, "#itemtagcontentpart"},
    {kSiteVancl, ".itemtagcontentpart"},
    {kSiteEelly, ".goods-view"},
    {kSiteEelly, "#goods-view"},
    {kSiteAlibaba, ".J-rich-text-description"},
    {kSiteAlibaba, "#J-rich-text-description"},
    {kSiteOpple, ".d-line"},
});

} // namespace

std::span<const DescriptionContainer> DescriptionContainers(SiteCode site) {
    auto first = std::find_if(kContainers.begin(), kContainers.end(),
                              [site](const DescriptionContainer& c) { return c.site == site; });
    auto last =
        std::find_if(first, kContainers.end(), [site](const DescriptionContainer& c) { return c.site != site; });
    return {first, last};
}

} // namespace vorla
