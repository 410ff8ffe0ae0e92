#pragma once

#include "site_code.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorla {

// The addresses of a batch as the extract button's check sees them: trimmed, with the site each names
// (kSiteUnknown for an address of no supported site, kSiteNone for one that is no web address).
// A saved page (a path or a file:// address of a page the browser saved) stands for the product page its own
// address names; that address and its site are the entry's, and the file is read instead of fetching the page.
struct BatchAddress {
    std::string address;
    SiteCode site = kSiteNone;
    std::filesystem::path savedPage = {};
};

std::vector<BatchAddress> CheckBatchAddresses(const std::vector<std::string>& addresses);
std::vector<SiteCode> SitesOf(const std::vector<BatchAddress>& addresses);

} // namespace vorla
