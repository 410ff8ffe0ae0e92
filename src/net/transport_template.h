#pragma once

#include <string>
#include <vector>

namespace vorla {

// What every client's transport starts from. The window holds one; tests extend it to reach their local servers
// (host overrides in CURLOPT_CONNECT_TO form "host:port:127.0.0.1:port", and an extra trusted certificate file).
struct TransportTemplate {
    std::vector<std::string> connectTo;
    std::string caInfo; // extra CA bundle file, trusted besides the system's certificates; empty: the system's only
    // A proxy every request goes through ("http://host:port", "socks5h://host:port"; empty: none, whatever the
    // environment says), and the hosts reached without it (libcurl's no-proxy list; empty: none).
    std::string proxy = {};
    std::string noProxy = {};
};

} // namespace vorla
