#pragma once

#include "cookie_jar.h"
#include "extraction_result.h"
#include "http_client.h"
#include "picture_list.h"
#include "site_code.h"
#include "transport_template.h"

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <string>

namespace vorla {

// What the extraction job gave for one product address.
struct ProductExtraction {
    enum class Outcome { Listed, Refused, Gone, Failed };
    Outcome outcome = Outcome::Failed;
    bool partial = false;    // listed, but the description could not be had
    std::string reason = {}; // the reason code (ExtractionReasonCode)
    std::string text = {};   // the command line's line for it (ExtractionReasonText)
    std::string title = {};
    ExtractionResult result = {};
    PictureList list = {};
};

// The named values an extraction of one product runs with; the options are those of the window's two check boxes.
struct ProductRequest {
    std::string address = {};
    SiteCode site = kSiteUnknown;
    bool mainAndColour = true;
    bool background = false;
    TransportTemplate transport = {};
    CookieJar* cookieJar = nullptr;
    std::stop_token stop = {};
    // A page that fails in a way that may pass (a time-out, a reset, a 5xx or 429 reply, the site's error page) is
    // tried again, this many times in all, after the wait the site asks for (at most a minute) or retryWait times
    // the attempts so far; never after another 4xx reply or a refusal.
    int tries = 3;
    std::chrono::milliseconds retryWait{1000};
    // A page the browser saved: read instead of fetched, as the window reads it (no retries).
    std::filesystem::path savedPage = {};
    HttpClient* client = nullptr; // the page client the caller keeps between products; null: one of the job's own
};

// Runs the shared extraction job on the calling thread, through a port that keeps the rows in memory and the
// page's title; tries a page again as the request says. A stop (Ctrl+C) ends the waits.
ProductExtraction ExtractProduct(const ProductRequest& request);

// The same with the values given one by one.
ProductExtraction ExtractProduct(const std::string& address, SiteCode site, bool mainAndColour, bool background,
                                 const TransportTemplate& transport, CookieJar& cookieJar);

} // namespace vorla
