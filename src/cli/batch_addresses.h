#pragma once

#include "site_code.h"

#include <string>
#include <vector>

namespace vorla {

// The addresses of a batch as the extract button's check sees them: trimmed, with the site each names
// (kSiteUnknown for an address of no supported site, kSiteNone for one that is no web address).
struct BatchAddress {
    std::string address;
    SiteCode site = kSiteNone;
};

std::vector<BatchAddress> CheckBatchAddresses(const std::vector<std::string>& addresses);
std::vector<SiteCode> SitesOf(const std::vector<BatchAddress>& addresses);

} // namespace vorla
