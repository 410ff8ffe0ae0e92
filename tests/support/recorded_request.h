#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla::test {

// One request as a test server received it: the request line's parts and every header, names as sent.
struct RecordedRequest {
    std::string method;
    std::string target;  // path and query, as in the request line
    std::string version; // "HTTP/1.1", "HTTP/1.0"
    std::vector<std::pair<std::string, std::string>> headers;
    int connection = 0; // which connection carried it: 1 for the first since start (or clearRequests), 2, ...

    // The value of the first header with this name (any letter case); empty when there is none.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    // The header names in lower case, sorted: handy to assert that exactly these headers were sent.
    std::vector<std::string> headerNames() const;
};

} // namespace vorla::test
