// A list file of product addresses (-i FILE): every address it gives is one trimmed line that is no note, and
// whatever the file holds prints without a control character.
#include "address_list.h"
#include "fuzz_input.h"
#include "printable_text.h"

#include <sstream>

using namespace vorla;

namespace {

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    for (const std::string& address : ReadAddressList(in)) {
        fuzz::require(!address.empty(), "empty address");
        fuzz::require(address.front() != '#', "a note read as an address");
        fuzz::require(!isBlankOrControl(address.front()) && !isBlankOrControl(address.back()), "address not trimmed");
        fuzz::require(address.find('\n') == std::string::npos, "address across lines");
        fuzz::require(address.find(" #") == std::string::npos && address.find("\t#") == std::string::npos,
                      "a note left in an address");
    }
    const std::string printed = PrintableText(text);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto byte = static_cast<unsigned char>(printed[i]);
        fuzz::require(byte >= 0x20 && byte != 0x7F, "control character printed");
        fuzz::require(!(byte == 0xC2 && i + 1 < printed.size() && static_cast<unsigned char>(printed[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(printed[i + 1]) <= 0x9F),
                      "C1 control printed");
    }
    return 0;
}
