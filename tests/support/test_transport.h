#pragma once

#include "http_client.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vorla::test {

// The test certificate authority (tests/fixtures/tls/ca.pem). Only transports built here trust it.
std::string testCaFile();

// A transport that sends requests for the given host names on requestPort (80 for http, 443 for https) to
// 127.0.0.1:localPort and trusts the test certificate authority. No host names: every host on that port.
// Real addresses such as "https://item.taobao.com/item.htm?id=1" then reach a local server.
TransportTemplate localTransport(int requestPort, int localPort, const std::vector<std::string>& hosts = {});

// The host overrides of several transports in one (the first match wins, so list the narrower ones first).
TransportTemplate mergeTransports(std::initializer_list<TransportTemplate> transports);

} // namespace vorla::test
