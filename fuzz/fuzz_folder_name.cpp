// The name of a product's folder, from a --name pattern, the site, the item id taken from the address and the
// page's title: whatever a page or an address holds, it is one plain, printable name inside the output folder.
#include "fuzz_input.h"
#include "manifest.h"
#include "product_name.h"

using namespace vorla;

namespace {

void requireSafeName(const std::string& name) {
    fuzz::require(IsPlainFileName(name), "not a plain file name");
    fuzz::require(name.size() <= 80, "name longer than 80 bytes");
    fuzz::require(name.front() != '.' && name.front() != ' ' && name.back() != '.' && name.back() != ' ',
                  "dot or blank at an end");
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte >= 0x20 && byte != 0x7F, "control character in a name");
        fuzz::require(std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos, "refused character");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string_view pattern = input.part('\n');
    const std::string_view address = input.part('\n');
    const std::string_view page = input.rest();
    const std::string id = ItemIdFromAddress(address);
    requireSafeName(id);
    const std::string title = PageTitle(page);
    requireSafeName(ExpandNamePattern(pattern, "taobao", id, title));
    requireSafeName(SafeFileName(page));
    return 0;
}
