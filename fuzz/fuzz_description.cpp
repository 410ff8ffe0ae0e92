#include "address_intake.h"
#include "description_address.h"
#include "fuzz_input.h"
#include "rule_book.h"
#include "site_table.h"
#include "text_util.h"

using namespace vorla;

// First byte: the site. Then the page address up to the first NUL byte, and the page text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    SiteCode site = input.site();
    std::string_view pageAddress = input.part('\0');
    std::string_view page = input.rest();

    std::string description = FindDescriptionAddress(page, site, pageAddress);
    fuzz::require(!text::longerThan(description, kLongestDescriptionAddress), "description address too long");

    std::string unescaped = UnescapeScriptSlashes(page);
    fuzz::require(unescaped.size() <= page.size(), "unescaping grows the text");

    (void)RuleBook::videoAddress(RuleBook::forSite(site).video, page);

    ExtractAddressCheck check = CheckExtractAddress(pageAddress);
    fuzz::require(check.address.size() <= pageAddress.size(), "trimming grows the address");
    if (check.outcome != ExtractAddressCheck::Outcome::NotHttp)
        fuzz::require(check.site == RecogniseSite(check.address), "check disagrees with recognition");
    (void)ClipboardPickUp(pageAddress, page);
    return 0;
}
