#include "command_line_transport.h"

#include <cstdlib>
#include <sstream>

namespace vorla {

TransportTemplate CommandLineTransport() {
    TransportTemplate transport;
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
