#include "batch_addresses.h"

#include "address_intake.h"

namespace vorla {

std::vector<BatchAddress> CheckBatchAddresses(const std::vector<std::string>& addresses) {
    std::vector<BatchAddress> checked;
    for (const std::string& address : addresses) {
        const ExtractAddressCheck check = CheckExtractAddress(address);
        switch (check.outcome) {
        case ExtractAddressCheck::Outcome::Recognised:
            checked.push_back({check.address, check.site});
            break;
        case ExtractAddressCheck::Outcome::Unrecognised:
            checked.push_back({check.address, kSiteUnknown});
            break;
        case ExtractAddressCheck::Outcome::NotHttp:
            checked.push_back({check.address.empty() ? address : check.address, kSiteNone});
            break;
        }
    }
    return checked;
}

std::vector<SiteCode> SitesOf(const std::vector<BatchAddress>& addresses) {
    std::vector<SiteCode> sites;
    for (const BatchAddress& entry : addresses)
        sites.push_back(entry.site);
    return sites;
}

} // namespace vorla
