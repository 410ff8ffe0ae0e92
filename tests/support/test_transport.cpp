#include "test_transport.h"

namespace vorla::test {

std::string testCaFile() {
    return std::string(VORLA_TLS_DIR) + "/ca.pem";
}

TransportTemplate localTransport(int requestPort, int localPort, const std::vector<std::string>& hosts) {
    TransportTemplate transport;
    const std::string to = ":" + std::to_string(requestPort) + ":127.0.0.1:" + std::to_string(localPort);
    if (hosts.empty()) {
        transport.connectTo.push_back(to);
    }
    for (const std::string& host : hosts) {
        transport.connectTo.push_back(host + to);
    }
    transport.caInfo = testCaFile();
    return transport;
}

TransportTemplate mergeTransports(std::initializer_list<TransportTemplate> transports) {
    TransportTemplate merged;
    for (const TransportTemplate& transport : transports) {
        merged.connectTo.insert(merged.connectTo.end(), transport.connectTo.begin(), transport.connectTo.end());
        if (merged.caInfo.empty()) {
            merged.caInfo = transport.caInfo;
        }
    }
    return merged;
}

} // namespace vorla::test
