#pragma once

#include "cookie_jar.h"
#include "extraction_port.h"
#include "extraction_result.h"
#include "http_client.h"
#include "site_code.h"
#include "transport_template.h"

#include <stop_token>
#include <string>

namespace vorla {

// What an extraction of a product address is started with, fixed for its whole run.
struct ExtractionRequest {
    std::string address = {}; // trimmed
    SiteCode site = kSiteUnknown;
    TransportTemplate transport = {};
    CookieJar* cookieJar = nullptr; // the front end's shared jar; null: a jar of the job's own
    std::stop_token stop = {};      // asked: the job ends at the next step, a transfer under way at once
    // A page client (PageRequestProfile, the same transport and jar) that the caller keeps from one product to the
    // next, so that its connections stay open; null: the job makes a client of its own and lets go of it.
    HttpClient* client = nullptr;
};

// The extraction job: fetches the product page at the address, then lists its pictures through ExtractFromPage
// (page_extraction.h), which also fetches the description document with the same client. Runs synchronously on
// the caller's thread (the window starts it on a worker with the values fixed when the extract button was
// pressed) and talks to the front end only through the port while it runs. Returns how it ended; never throws.
ExtractionResult RunExtraction(const ExtractionRequest& request, ExtractionPort& port);

} // namespace vorla
