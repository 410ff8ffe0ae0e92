#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// One start tag of an HTML text: its name and attributes, names in lower case, values with their character
// references decoded.
struct HtmlStartTag {
    struct Attribute {
        std::string name;
        std::string value;
    };
    std::string name;
    std::vector<Attribute> attributes;
    // Of an element whose content is text to a parser (script, style, textarea, title, …), read as a document:
    // that text, up to its end tag. Empty otherwise.
    std::string_view rawText;

    // The value of the first attribute of that (lower-case) name, or nullptr.
    const std::string* attribute(std::string_view attributeName) const;
};

// How a text is read: as a browser looks at the bytes of a page before it knows their encoding, or as its parser
// reads the document, where the content of a script, a style sheet and the other elements of text (textarea,
// title, xmp, iframe, noembed, noframes, plaintext) is text up to the element's end tag, not tags.
enum class HtmlReading { EncodingPrescan, Document };

// Reads the start tags of an HTML text in order: comments, end tags and declarations are stepped over, everything
// else between tags is text. Attributes are read as an HTML parser reads them: in double quotes, single quotes or
// none, in any order, the first of a name counting, character references decoded. Works on any ASCII-compatible
// bytes. visit returns false to stop. Linear in the length of the text.
void ForEachStartTag(std::string_view text, const std::function<bool(const HtmlStartTag&)>& visit,
                     HtmlReading reading = HtmlReading::EncodingPrescan);

// The text with its character references (&amp; &quot; &apos; &lt; &gt; &nbsp; &#NN; &#xHH;) replaced by the
// characters they stand for, as UTF-8. Any other ampersand stays as it is.
std::string DecodeCharacterReferences(std::string_view text);

} // namespace vorla
