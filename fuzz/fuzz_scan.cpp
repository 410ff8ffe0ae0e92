#include "fuzz_input.h"
#include "rule_book.h"
#include "token_scanner.h"

using namespace vorla;

// First byte: the site. Second byte, low bit clear: every rule of the site on the rest of the input, as the
// extraction applies them. Low bit set: one rule whose texts come from the input, separated by NUL bytes
// (start token, end token, section start, section end, text); the other bits choose kind and mode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    SiteCode site = input.site();
    std::uint8_t choice = input.byte();
    PictureList list;
    DirectPictureListPort port(list);
    if ((choice & 1) == 0) {
        const SiteRules& rules = RuleBook::forSite(site);
        std::string_view text = input.rest();
        auto always = [](RuleCondition) { return true; };
        RuleBook::apply(port, text, rules.gallery, site);
        RuleBook::apply(port, text, rules.inPageDescription, site);
        RuleBook::apply(port, RuleBook::prepare(text, rules.preparation), rules.documentDescription, site, always);
    } else {
        std::string_view start = input.part('\0');
        std::string_view end = input.part('\0');
        std::string_view sectionStart = input.part('\0');
        std::string_view sectionEnd = input.part('\0');
        auto kind = static_cast<PictureKind>((choice >> 1) % 3);
        auto mode = static_cast<ScanMode>((choice >> 3) & 1);
        ScanPictureTokens(port, input.rest(), start, end, sectionStart, sectionEnd, kind, mode, site);
    }
    fuzz::requireWellFormedRows(list);
    return 0;
}
