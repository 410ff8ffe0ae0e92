#include "batch_addresses.h"

#include "address_intake.h"
#include "saved_page.h"

namespace vorla {

namespace {

// A text that is no web address: the saved page it names, by the product address that page gives for itself; or
// nothing of a product.
BatchAddress notWebAddress(const std::string& text) {
    const std::optional<std::filesystem::path> file = SavedPageFileOf(text);
    if (!file)
        return {text, kSiteNone};
    const SavedPageResult page = ReadSavedPage(*file);
    const SavedPage* saved = std::get_if<SavedPage>(&page);
    if (!saved || saved->address.empty())
        return {text, kSiteUnknown, *file}; // the extraction says why
    return {saved->address, saved->site, *file};
}

} // namespace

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
            checked.push_back(notWebAddress(check.address.empty() ? address : check.address));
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
