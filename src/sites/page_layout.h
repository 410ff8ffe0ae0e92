#pragma once

#include "site_rules.h"

#include <string>
#include <string_view>
#include <vector>

// The layouts of today's pages, as rows of a site profile: where a page keeps each part of the product when the
// site's own rules find nothing. The layout reader (src/extract/readers) applies them.
namespace vorla {

// Where a layout keeps a JSON object in a page's script text, e.g. "window._d_c_.DCData = {…}":
//   marker   the text the object follows;
//   leadIn   a text that must begin within kLongestLeadIn bytes after the marker, after which the object
//            follows instead (empty: none);
//   innerKey when set, the object wanted is the one that follows this text inside the object found so far
//            ("window.runParams = { data: {…} }").
// Between each of these texts and its object stand only blanks and at most one of "=", ":", "," or "(".
struct JsonSpot {
    std::string_view marker = {};
    std::string_view leadIn = {};
    std::string_view innerKey = {};
};

// A part of the product that today's layouts read where the site's own rules found nothing.
enum class LayoutSection {
    Gallery,             // main pictures (MainPicture rows)
    Colour,              // colour pictures (ColourPicture rows)
    Video,               // the product video's address (one ProductVideo row)
    DescriptionAddress,  // the description document's address
    DescriptionPictures, // pictures of the description document (DescriptionPicture rows)
};

// What is done to a value after the normaliser (pictures) or to the address as found (addresses).
enum class LayoutFixUp {
    None,
    LargestEbayPicture, // ".../s-l500.jpg" -> ".../s-l1600.jpg": eBay's largest rendition
    StripSizeSuffix,    // "a.jpg_640x640.jpg" -> "a.jpg": the original behind a sized copy
    TrimQuotes,         // before the normaliser: 'a', "a" or &quot;a&quot; (inside a CSS url()) -> a
};

// An attribute of start tags, read as an HTML parser reads the page (html_start_tags.h): with an id, of the first
// tag of the name and that id; without one, of every tag of the name (empty: any) that has the attribute. An
// empty attribute: no such rule.
struct LayoutTag {
    std::string_view name = {}; // lower case
    std::string_view id = {};
    std::string_view attribute = {}; // lower case
};

// One place a layout keeps a section. With a path, the values are the strings at that path in the layout's JSON
// object (JsonDocument paths). With a tag, the values are the tags' attribute, in the part between sectionStart
// and sectionEnd (kWholeText: everywhere). Otherwise they are cut out of that part like a scanner rule: every
// token between startToken and endToken.
struct LayoutRule {
    LayoutSection section = LayoutSection::Gallery;
    std::string_view path = {};
    LayoutTag tag = {};
    std::string_view sectionStart = kWholeText;
    std::string_view sectionEnd = {};
    std::string startToken = {};
    std::string_view endToken = {};
    bool valueFromStartToken = false; // the value begins at the start token itself
    std::string prefix = {};          // put before the value (a picture's: after the normaliser)
    std::string_view host = {};       // an address (DescriptionAddress, Video) counts only on this host (empty: any)
    ScanMode mode = ScanMode::Normalise;
    LayoutFixUp fixUp = LayoutFixUp::None;
};

// Where a layout's JSON object keeps what the product record holds (JsonDocument paths; a number counts as the
// text the page wrote; empty: not kept there). The choices are the objects at `groups`, each named at `groupName`
// with its values at `values`; a value has its name, picture, price and id at the fields below. The first group
// whose values have pictures holds the colours (their pictures read as the layout's Colour rule reads them); the
// others are options. Attributes are the objects at `attributes`, each with its name and value. A colour's price,
// where its value has none: the SKUs at `skus` name the values they are made of at `skuValues` (ids in a text such
// as "1627207:28320;20509:28314" or "29,100014064"); a SKU's price is at `skuPrice` in it, or at `keyedPrice` in
// the member of the object at `skuPrices` named by its `skuKey`. The colour's price is the one its SKUs agree on.
struct RecordPaths {
    std::string_view itemId = {};
    std::string_view title = {};
    std::string_view currency = {};
    std::string_view price = {};
    std::string_view lowPrice = {};
    std::string_view highPrice = {};
    std::string_view shop = {};
    std::string_view groups = {};
    std::string_view groupName = {};
    std::string_view values = {};
    std::string_view valueName = {};
    std::string_view valuePicture = {};
    std::string_view valuePrice = {};
    std::string_view valueId = {};
    std::string_view attributes = {};
    std::string_view attributeName = {};
    std::string_view attributeValue = {};
    std::string_view skus = {};
    std::string_view skuValues = {};
    std::string_view skuPrice = {};
    std::string_view skuKey = {};
    std::string_view skuPrices = {};
    std::string_view keyedPrice = {};
};

// One layout of a site's product pages. A layout applies to a page that holds its sign (empty: any page) and,
// for its JSON rules, its object at the spot. documentField: the description document may be a JSON or JSONP
// reply whose field of this name holds the HTML that the DescriptionPictures rules read (empty: the document as
// it is; a document that is no such reply is read as it is too).
struct PageLayout {
    std::string_view name = {};
    std::string_view sign = {};
    JsonSpot json = {};
    std::vector<LayoutRule> rules = {};
    std::string_view documentField = {};
    RecordPaths record = {};
};

} // namespace vorla
