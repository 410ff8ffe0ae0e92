#include "fuzz_input.h"
#include "html_start_tags.h"
#include "page_layout_reader.h"
#include "page_standards.h"
#include "text_decode.h"

using namespace vorla;

namespace {

bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

bool hasUpperCase(std::string_view name) {
    return name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos;
}

// Names are in lower case and hold no character that ends them; a text element's text lies inside the page.
void readTags(std::string_view page, HtmlReading reading) {
    ForEachStartTag(
        page,
        [&](const HtmlStartTag& tag) {
            fuzz::require(!tag.name.empty() && !hasUpperCase(tag.name), "tag name empty or not in lower case");
            for (char c : tag.name)
                fuzz::require(!isNameEnd(c), "tag name runs past its end");
            for (const HtmlStartTag::Attribute& attribute : tag.attributes) {
                fuzz::require(!attribute.name.empty() && !hasUpperCase(attribute.name),
                              "attribute name empty or not in lower case");
                for (char c : attribute.name.substr(1))
                    fuzz::require(!isNameEnd(c) && c != '=', "attribute name runs past its end");
            }
            fuzz::require(tag.rawText.empty() || (tag.rawText.data() >= page.data() &&
                                                  tag.rawText.data() + tag.rawText.size() <= page.data() + page.size()),
                          "text element's text outside the page");
            fuzz::require(reading == HtmlReading::Document || tag.rawText.empty(), "text read while prescanning");
            return true;
        },
        reading);
}

} // namespace

// First byte: 0: the tags of the rest as a document and as the prescan reads them; 1: its character references
// decoded (never longer, UTF-8 kept well-formed); 2: the layouts' attribute rules (eBay's carousel and frame, JD's
// browser copy and description) and what every page carries (JSON-LD, OpenGraph, <video>) on it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t what = input.byte() % 3;
    std::string_view text = input.rest();
    if (what == 0) {
        readTags(text, HtmlReading::Document);
        readTags(text, HtmlReading::EncodingPrescan);
    } else if (what == 1) {
        std::string decoded = DecodeCharacterReferences(text);
        fuzz::require(decoded.size() <= text.size(), "references decoded into a longer text");
        if (IsValidUtf8(text))
            fuzz::require(IsValidUtf8(decoded), "references decoded into malformed UTF-8");
    } else {
        for (SiteCode site : {kSiteEbay, kSiteJD}) {
            PictureList list;
            DirectPictureListPort port(list);
            PageLayoutReader layouts(text, site);
            layouts.listPictures(port, LayoutSection::Gallery);
            layouts.address(LayoutSection::DescriptionAddress);
            layouts.listDescriptionPictures(port, text);
            fuzz::requireWellFormedRows(list);
        }
        PictureList list;
        DirectPictureListPort port(list);
        PageStandards standards(text, "https://shop.example.invalid/item/1.html", kSiteAliExpress);
        standards.listPictures(port);
        fuzz::requireWellFormedRows(list);
        const std::string video = standards.videoAddress();
        fuzz::require(video.empty() || video.starts_with("http://") || video.starts_with("https://"),
                      "video that is no web address");
    }
    return 0;
}
