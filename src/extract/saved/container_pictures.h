#pragma once

#include "site_code.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// Where a page that the browser has shown keeps the product description: the containers of the site's profile,
// in the order they are tried, or where there are none, those of the description its scripts render from data the
// saved page does not keep as a document. A selector is "#id" (the element with that id), ".class" (the elements
// with that class; ".prefix*": with a class that begins so) or "[name=value]" (the elements whose attribute has
// that value).
std::span<const std::string_view> DescriptionContainers(SiteCode site);

// Where a page that the browser has shown keeps its colour swatches, which its scripts render from their data:
// selectors of the same kind (none for a site without them).
std::span<const std::string_view> ColourContainers(SiteCode site);

// The description pictures that a page the browser has shown holds in its site's description container
// (DescriptionContainers): the first container that holds any, in the order of the page.
// Within the container, each <img> gives its first address of data-ks-lazyload, data-src, data-lazyload-src,
// data-lazyload, data-original, original, src2, lazy_src, data-lazy-src and src that is usable, and every
// background declaration (a style attribute, a <style> element) gives its url(...) addresses; with
// backgroundAttribute, so does every background="..." attribute. An address is usable when it has a dot (a
// lazy loader's mark such as "done" has none), resolves
// against pageAddress (ResolvePageReference) and NormalisePictureAddress keeps it; the result holds the
// normalised addresses, duplicates included. Empty when the page holds no such container or no usable picture
// in it. pageText is UTF-8.
std::vector<std::string> ContainerPictures(std::string_view pageText, SiteCode site, std::string_view pageAddress,
                                           bool backgroundAttribute);

// A page that the browser has shown, parsed once as HTML, for the sections its scripts rendered into it: the
// description containers (ContainerPictures) and the colour swatches (ColourContainers).
class ShownPage {
public:
    explicit ShownPage(std::string_view pageText); // UTF-8
    ~ShownPage();
    ShownPage(const ShownPage&) = delete;
    ShownPage& operator=(const ShownPage&) = delete;

    // The pictures of the first of the containers that holds any, read as ContainerPictures reads them.
    std::vector<std::string> pictures(std::span<const std::string_view> containers, SiteCode site,
                                      std::string_view pageAddress, bool backgroundAttribute) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
};

// The url(...) addresses of the background declarations (background, background-image) in a CSS text: a style
// attribute's value or a style sheet.
std::vector<std::string> BackgroundAddresses(std::string_view css);

} // namespace vorla
