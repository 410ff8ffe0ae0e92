#pragma once

#include "extraction_outcome.h"
#include "extraction_port.h"
#include "extraction_texts.h"
#include "http_client.h"
#include "site_code.h"
#include "site_hosts.h"
#include "text_decode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorla {

// The status text of a page that could not be fetched: an HTTP error shows the error page's text decoded like any
// reply of the site (at most kStatusTextLimit characters), or its status when the page has no text; a body too
// long, a request past its deadline and an address with control characters show their own texts; other failures
// show the transport's message.
std::string PageFailureText(const HttpFailure& failure, TextEncoding encoding);

// The extraction job: fetches the product page at the trimmed address, then lists its pictures through
// ExtractFromPage (page_extraction.h), which also fetches the description document with the same client.
// Runs synchronously on the caller's thread (the window starts it on a worker with the values fixed when the
// extract button was pressed) and talks to the window only through the port. Never throws: a closed port ends
// it quietly, any other failure ends it with the extract button enabled. Returns how it ended, for front ends
// without a window. helpAddress is opened in the browser when the description of a 1688 page cannot be fetched
// (empty: nothing).
ExtractionOutcome RunExtraction(const std::string& address, SiteCode site, ExtractionPort& port,
                                const TransportTemplate& transport, CookieJar& cookieJar,
                                std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
