#pragma once

#include "browser_message.h"
#include "cookie_jar.h"
#include "extraction_port.h"
#include "extraction_result.h"
#include "transport_template.h"

#include <stop_token>

namespace vorla {

// The extraction of a page that the browser companion handed over: the page as the browser shows it, taken as
// a page the browser saved at the page's own address. A login or security check page ends as Refused; otherwise
// its pictures are listed by the same rules, normalisation, duplicate test and numbering, and a description
// document is fetched as for a live page, through a client that sends the page's cookies from `pageJar` (the jar
// of this page alone, in memory). The product page itself is never fetched. Runs synchronously, never throws;
// talks to the front end only through the port while it runs.
ExtractionResult RunBrowserPageExtraction(const BrowserPage& page, ExtractionPort& port,
                                          const TransportTemplate& transport, CookieJar& pageJar,
                                          std::stop_token stop = {});

} // namespace vorla
