#pragma once

#include "transport_template.h"

namespace vorla {

// The transport every client of the command line starts from: the system's, through the proxy given (--proxy), else
// the one the usual variables name (https_proxy, http_proxy, all_proxy, in either case; no_proxy for the hosts
// reached without it). For tests only, two environment variables that nothing else reads let the tool reach local
// test servers under real host names:
//   VORLA_TEST_CONNECT_TO  host overrides "host:port:127.0.0.1:port", separated by blanks or commas
//   VORLA_TEST_CA_FILE     an extra trusted certificate authority file
TransportTemplate CommandLineTransport(const std::string& proxy = {});

} // namespace vorla
