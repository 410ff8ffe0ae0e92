#include "usage_request.h"

namespace vorla {

bool SendUsageRequest(const TransportTemplate& transport, const std::string& address) {
    if (address.empty()) {
        return false;
    }
    try {
        HttpClient client(UsageRequestProfile(), transport);
        std::string discarded;
        (void)client.get(address, discarded);
    } catch (...) {
        // Whatever happens to this request is of no concern to anyone.
    }
    return true;
}

} // namespace vorla
