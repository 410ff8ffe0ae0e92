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

// Sites whose shown page renders the description from data the saved page does not keep as a document.
constexpr std::array kRenderedDescriptions = std::to_array<DescriptionContainer>({
    {kSiteMogujie, "#J_ModuleGraphic"},
});

// The colour swatches a shown page renders; class names generated per build are matched by their stable part.
constexpr std::array kColourSwatches = std::to_array<DescriptionContainer>({
    {kSiteAliExpress, ".sku-item--image--*"},
});

template <std::size_t N>
std::span<const DescriptionContainer> rowsOf(const std::array<DescriptionContainer, N>& rows, SiteCode site) {
    auto first =
        std::find_if(rows.begin(), rows.end(), [site](const DescriptionContainer& c) { return c.site == site; });
    auto last = std::find_if(first, rows.end(), [site](const DescriptionContainer& c) { return c.site != site; });
    return {first, last};
}

} // namespace

std::span<const DescriptionContainer> DescriptionContainers(SiteCode site) {
    std::span<const DescriptionContainer> rows = rowsOf(kContainers, site);
    return rows.empty() ? rowsOf(kRenderedDescriptions, site) : rows;
}

std::span<const DescriptionContainer> ColourContainers(SiteCode site) {
    return rowsOf(kColourSwatches, site);
}

} // namespace vorla
