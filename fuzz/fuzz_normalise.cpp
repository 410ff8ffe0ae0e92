#include "fuzz_input.h"
#include "picture_address.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    SiteCode site = input.site();
    std::string_view token = input.rest();
    std::string address = NormalisePictureAddress(token, site);
    // Only the scheme repair adds text; every later step keeps or shortens it.
    fuzz::require(address.size() <= token.size() + 6, "address grows beyond the repaired scheme");
    fuzz::require(address.find('?') == std::string::npos, "query left in the address");
    fuzz::require(address.find(')') == std::string::npos, "parenthesis left in the address");
    if (site == kSiteEbay)
        fuzz::require(address.find('\\') == std::string::npos, "backslash left in an eBay address");
    return 0;
}
