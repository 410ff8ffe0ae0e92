#include "command_line_transport.h"

#include <cstdlib>
#include <sstream>

namespace vorla {

namespace {

// The first of the variables that is set, or the empty text.
std::string firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return value;
    return {};
}

} // namespace

TransportTemplate CommandLineTransport(const std::string& proxy) {
    TransportTemplate transport;
    transport.proxy =
        !proxy.empty() ? proxy
                       : firstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"});
    transport.noProxy = firstSet({"no_proxy", "NO_PROXY"});
    if (const char* overrides = std::getenv("VORLA_TEST_CONNECT_TO")) {
        std::string text(overrides);
        for (char& c : text) {
            if (c == ',')
                c = ' ';
        }
        std::istringstream entries(text);
        for (std::string entry; entries >> entry;)
            transport.connectTo.push_back(entry);
    }
    if (const char* caFile = std::getenv("VORLA_TEST_CA_FILE"))
        transport.caInfo = caFile;
    return transport;
}

} // namespace vorla
