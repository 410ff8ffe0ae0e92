#pragma once

#include "picture_list.h"
#include "product_record.h"
#include "site_code.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// What nearly every product page carries, whatever its site: its JSON-LD data (a Product's image, a
// VideoObject's contentUrl and embedUrl), its OpenGraph properties (og:image, og:video), its <video> and <source>
// elements, and video addresses (mp4, HLS playlists) in its script data. Read for the sections that the site's
// rules and today's layouts found nothing for; the page is read once, when a section is first asked for. Only web
// addresses (http, https) are given: references are resolved against the page's address, and anything else is
// left out. Usage by the extraction job, on its thread, for one page:
//   PageStandards standards(pageText, pageAddress, site);
//   if (no main pictures listed) standards.listPictures(list);
//   std::string video = standards.videoAddress(); // empty: none
class PageStandards {
public:
    PageStandards(std::string_view page, std::string_view pageAddress, SiteCode site);

    // Offers the gallery to the list (a Product's images, else the og:image pictures) through the normaliser and
    // the duplicate test, as main pictures. True when any was offered.
    bool listPictures(PictureListPort& list);
    // The first video the page names: a VideoObject's contentUrl or embedUrl, og:video, a <video> or <source>
    // element, an mp4 or m3u8 address in its script data. Empty: none.
    std::string videoAddress();

    // What the page's markup holds, gathered in one reading.
    struct Found {
        std::vector<std::string> productImages;
        std::vector<std::string> openGraphImages;
        std::vector<std::string> videos; // in the order above, the script data's last
    };

private:
    const Found& found();

    std::string_view m_page;
    std::string m_pageAddress;
    SiteCode m_site;
    std::optional<Found> m_found;
};

// Fills the record's empty fields from the page's JSON-LD Product (name, sku, offers: price, range, currency,
// seller; additionalProperty as attributes), else its OpenGraph properties (og:title, product:price:amount and
// :currency). Nothing is taken from anywhere else.
void FillStandardRecord(std::string_view page, ProductRecord& record);

// The first web address in a script's text, inside a string in quotes, whose path ends in one of the extensions
// (".mp4"), with the script's escapes of its slashes, colons and ampersands undone; empty when there is none.
std::string ScriptDataAddress(std::string_view text, std::initializer_list<std::string_view> extensions);

} // namespace vorla
