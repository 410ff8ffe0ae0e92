#pragma once

#include "cookie_jar.h"
#include "extraction_port.h"
#include "extraction_result.h"
#include "saved_page.h"
#include "transport_template.h"

#include <filesystem>
#include <stop_token>

namespace vorla {

// What an extraction from a saved page file is started with.
struct SavedPageRequest {
    std::filesystem::path file = {};
    TransportTemplate transport = {};
    CookieJar* cookieJar = nullptr; // the front end's shared jar; null: a jar of the job's own
    std::stop_token stop = {};
};

// The ending of a file that gives no saved page.
ExtractionEnding SavedPageErrorEnding(SavedPageError error);

// The extraction from a page the browser has saved: reads the file (saved_page.h); a login or security check
// page ends as Refused, a page that names no product address of a supported site as NoProductAddress. Otherwise
// its pictures are listed by ExtractFromPage as those of a live page at the page's own address, with the same
// rules, normalisation, duplicate test and numbering; rows keep web addresses (SavedPagePort). The description
// container of the saved copy takes the place of the description document where it holds pictures; otherwise the
// document is fetched as for a live page. The product page itself is never fetched. Runs synchronously, never
// throws; talks to the front end only through the port while it runs.
ExtractionResult RunSavedPageExtraction(const SavedPageRequest& request, ExtractionPort& port);

} // namespace vorla
