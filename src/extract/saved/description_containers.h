#pragma once

#include "site_code.h"

#include <span>
#include <string_view>

namespace vorla {

// Where a page that the browser has shown keeps the product description: one row per site and container, in
// the order they are tried. A selector is "#id" (the element with that id), ".class" (the elements with that
// class; ".prefix*": with a class that begins so) or "[name=value]" (the elements whose attribute has that
// value).
struct DescriptionContainer {
    SiteCode site;
    std::string_view selector;
};

// The containers of one site, in their order (none for a site without a row).
std::span<const DescriptionContainer> DescriptionContainers(SiteCode site);

// Where a page that the browser has shown keeps its colour swatches, which its scripts render from their data: the
// same kind of rows (none for a site without a row).
std::span<const DescriptionContainer> ColourContainers(SiteCode site);

} // namespace vorla
