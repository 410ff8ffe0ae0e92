#pragma once

#include "browser_message.h"
#include "extraction_outcome.h"
#include "extraction_port.h"
#include "http_client.h"
#include "site_hosts.h"

#include <string_view>

namespace vorla {

// The extraction of a page that the browser companion handed over: the page as the browser shows it, taken as
// a page the browser saved at the page's own address. A login or security check page gets the refusal of a
// live page; otherwise its pictures are listed by the same rules, normalisation, duplicate test and numbering,
// and a description document is fetched as for a live page, through a client that sends the page's cookies
// from `pageJar` (the jar of this page alone, in memory). The product page itself is never fetched. Runs
// synchronously, never throws; talks to the window only through the port.
ExtractionOutcome RunBrowserPageExtraction(const BrowserPage& page, ExtractionPort& port,
                                           const TransportTemplate& transport, CookieJar& pageJar,
                                           std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
