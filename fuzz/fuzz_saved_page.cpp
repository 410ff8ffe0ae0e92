#include "address_intake.h"
#include "container_pictures.h"
#include "fuzz_input.h"
#include "page_address.h"
#include "saved_page.h"
#include "site_table.h"
#include "text_util.h"

using namespace vorla;

// First byte: the site the description containers are looked for under, and whether the background option is
// ticked. The rest: the bytes of a saved page file (HTML or MHTML).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t options = input.byte();
    const SiteCode site = static_cast<SiteCode>(options % 19) - 1;
    const std::string_view bytes = input.rest();

    SavedPageResult result = ParseSavedPage(bytes);
    const auto* page = std::get_if<SavedPage>(&result);
    if (!page)
        return 0;
    fuzz::require(page->address.empty() == (page->site == kSiteUnknown), "address and site disagree");
    if (!page->address.empty()) {
        fuzz::require(RecogniseSite(page->address) == page->site, "site is not the address's");
        fuzz::require(CheckExtractAddress(page->address).outcome == ExtractAddressCheck::Outcome::Recognised,
                      "product address would not pass the extract button");
    }
    for (const std::string& address : page->addresses)
        fuzz::require(address.starts_with("http"), "an own address that is no web address");

    const std::string base = page->address.empty() ? "https://item.taobao.com/item.htm" : page->address;
    for (const std::string& picture : ContainerPictures(page->text, site, base, (options & 0x80) != 0)) {
        fuzz::require(!text::isBlank(picture), "blank description picture");
        fuzz::require(!text::contains(picture, "_files/"), "a local copy listed");
    }
    for (const std::string& address : FindPageAddresses(page->text)) {
        const std::string resolved = ResolvePageReference(base, address);
        fuzz::require(resolved.empty() || resolved.starts_with("http"), "resolved to no web address");
    }
    return 0;
}
