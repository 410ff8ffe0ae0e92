#pragma once

#include "document_source.h"
#include "extraction_port.h"
#include "extraction_result.h"
#include "refusal_markers.h"
#include "site_code.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vorla {

// A product page that has arrived, decoded to UTF-8.
struct ProductPage {
    std::string_view text;
    std::string address;      // the address the extraction was started with (Meilishuo and Mogujie read it)
    std::string finalAddress; // the address the page came from after redirects; empty: the same as address
    SiteCode site = kSiteUnknown;
    // The page as today's layouts read it, when that differs from text: a page that is valid UTF-8 is read as
    // such, whatever the site's rules decode it as, so that the JSON in it stays intact. Empty: text.
    std::string_view layoutText = {};
    // A copy that the browser saved after the site's scripts ran. Where it holds its site's description
    // container with pictures in it (ContainerPictures, resolved against the final address), those are the
    // description: no document is fetched, and for a site that keeps its description in the page they serve
    // when the site's rules find none.
    bool shownByBrowser = false;

    // The page as today's layouts (and the front end, for its title) read it.
    std::string_view asLayoutsRead() const { return layoutText.empty() ? text : layoutText; }
};

// The extraction's work on a page that has arrived, wherever it came from: tells a refusal from a product page,
// lists the gallery pictures, finds the description address, lists the video, gets the description document
// from the source and lists its pictures, and returns how it ended. Today's layouts fill the sections the site's
// rules found nothing for. Lets go of the source before it returns. Never throws: a closed port or a stop ends it
// as Stopped, any other failure as Failed.
ExtractionResult ExtractFromPage(const ProductPage& page, ExtractionPort& port, DocumentSource& documents,
                                 std::stop_token stop = {});

// The refusal a page shows: a page from a login or check host is one whatever it holds; a page that carries a
// refusal's words is one only when its site's rules and layouts find nothing of a product in it (no picture, no
// description anchor), so that a product page whose scripts mention them is listed as usual.
std::optional<Refusal> PageRefusal(const ProductPage& page, std::string_view fromAddress);

// How a page that is no product page ends the job: a check as Refused, a gone product as Gone, an error page of
// the site's own as SiteError.
ExtractionEnding EndingOf(RefusalKind kind);

// True when the page came from the home page of a site (its path "/" or an index page) after a redirect from the
// product's address: the site's way of saying the product is gone.
bool RedirectedHome(const ProductPage& page);

} // namespace vorla
