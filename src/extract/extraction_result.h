#pragma once

#include "http_client.h"
#include "product_record.h"
#include "site_code.h"
#include "text_decode.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vorla {

// The most characters of an error page the status line is given, and the most bytes of an HTTP error's body an
// extraction keeps: the rest never leaves the job.
inline constexpr std::size_t kStatusTextLimit = 1000;
inline constexpr std::size_t kFailureBodyKept = 4 * kStatusTextLimit;

// How an extraction ended. The front end chooses the words: the window its boxes and status texts, the command
// line its own reason and code.
enum class ExtractionEnding {
    Listed,                 // the pictures were listed (perhaps none): the count message
    NoDescriptionAddress,   // the page's description anchor held no usable address
    DescriptionNotNamed,    // the page names no description document at all
    DescriptionUnavailable, // the description document could not be had (failure says why)
    Refused,                // the site showed a login or security check instead of the product (detail: which)
    Gone,                   // the site says the product is no more: 404 or 410, a redirect to its home page, or its
                            // notice page (detail)
    SiteError,              // the site failed on its side: a 5xx or 429 reply, or its own error page; try later
    PageFailed,             // the product page could not be fetched (failure says why)
    SavedPageUnreadable,    // the file is missing, a folder, or cannot be read
    SavedPageTooLarge,      // the file is longer than a saved page can be
    NotASavedPage,          // the file is neither HTML nor MHTML
    SavedPageTooComplex,    // an MHTML file of far more parts or levels than a saved page has
    NoProductAddress,       // the saved page names no product page of a supported site
    Failed,                 // an unexpected failure inside the job
    Stopped,                // the stop was asked for, or the front end went away
};

// What an extraction gives its front end: how it ended, the site it ran for, and what the words need.
struct ExtractionResult {
    ExtractionEnding ending = ExtractionEnding::Failed;
    SiteCode site = kSiteUnknown;
    int rowCount = 0;         // rows of the list when the job ended: the count message's number
    int added = 0;            // rows this job added
    std::string detail = {};  // Refused: the kind of page and what gave it away
    HttpFailure failure = {}; // PageFailed, DescriptionUnavailable, Gone, SiteError: what failed (an HTTP error's body
                              // as it arrived, its status, its Retry-After)
    bool redirectedHome = false;               // Gone: the product's address led to the site's home page
    TextEncoding encoding = TextEncoding::Gbk; // how the site's replies are read (an error page's body too)
    std::optional<ProductRecord> record = {};  // Listed: what the page states of the product, where it states any

    bool listedAny() const { return added > 0; }
};

} // namespace vorla
