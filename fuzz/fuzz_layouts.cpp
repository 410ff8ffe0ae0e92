#include "fuzz_input.h"
#include "json_document.h"
#include "json_locator.h"
#include "page_layout_reader.h"
#include "site_profile.h"

#include <vector>

using namespace vorla;

namespace {

// The sites of the registry that have layouts of today's pages.
const std::vector<SiteCode>& layoutSites() {
    static const std::vector<SiteCode> sites = [] {
        std::vector<SiteCode> codes;
        for (const SiteProfile* site : AllSites())
            if (!site->layouts.empty())
                codes.push_back(site->code);
        return codes;
    }();
    return sites;
}

// An object found in a text is a piece of it that opens and closes with braces.
void checkObject(std::string_view text, std::string_view object) {
    if (object.empty())
        return;
    fuzz::require(object.front() == '{' && object.back() == '}', "object without its braces");
    fuzz::require(object.data() >= text.data() && object.data() + object.size() <= text.data() + text.size(),
                  "object outside its text");
}

void readLayouts(SiteCode site, std::string_view page, std::string_view document) {
    PictureList list;
    DirectPictureListPort port(list);
    PageLayoutReader layouts(page, site);
    layouts.listPictures(port, LayoutSection::Gallery);
    layouts.listPictures(port, LayoutSection::Colour);
    std::string description = layouts.address(LayoutSection::DescriptionAddress);
    fuzz::require(description.size() <= 4 * 300, "description address over its length");
    layouts.address(LayoutSection::Video);
    layouts.listDescriptionPictures(port, document);
    fuzz::requireWellFormedRows(list);
}

void locate(std::string_view text, std::string_view marker, std::string_view leadIn, std::string_view innerKey) {
    checkObject(text, BalancedObject(text, text.find('{')));
    checkObject(text, FirstJsonObject(text));
    checkObject(text, LocateJsonObject(text, {.marker = marker, .leadIn = leadIn, .innerKey = innerKey}));
}

// Paths from the input are cut short: in the program they come from the layout table.
void dig(std::string_view path, std::string_view text) {
    JsonDocument json(text);
    json.strings(path.substr(0, 64));
    for (const PageLayout& layout : PageLayouts(kSiteTmall))
        for (const LayoutRule& rule : layout.rules)
            json.strings(rule.path);
}

} // namespace

// First byte: what to do. 0: the layouts of a site (second byte) read the rest of the input as the page and,
// after a NUL byte, as the description document. 1: the locators, with a marker, a lead-in and an inner key
// from the input (separated by NUL bytes), on the rest. 2: a JSON document, dug along a path from the input
// (up to a NUL byte) and along the table's paths.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    switch (input.byte() % 3) {
    case 0: {
        SiteCode site = layoutSites()[input.byte() % layoutSites().size()];
        std::string_view page = input.part('\0');
        readLayouts(site, page, input.rest());
        break;
    }
    case 1: {
        std::string_view marker = input.part('\0');
        std::string_view leadIn = input.part('\0');
        std::string_view innerKey = input.part('\0');
        locate(input.rest(), marker, leadIn, innerKey);
        break;
    }
    default: {
        std::string_view path = input.part('\0');
        dig(path, input.rest());
        break;
    }
    }
    return 0;
}
