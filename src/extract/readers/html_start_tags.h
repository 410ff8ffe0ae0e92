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

    // The value of the first attribute of that (lower-case) name, or nullptr.
    const std::string* attribute(std::string_view attributeName) const;
};

// Reads the start tags of an HTML text in order, the way a browser looks at the bytes of a page before it knows
// their encoding: comments, end tags and declarations are stepped over, everything else between tags is text.
// Works on any ASCII-compatible bytes. visit returns false to stop. Linear in the length of the text.
void ForEachStartTag(std::string_view text, const std::function<bool(const HtmlStartTag&)>& visit);

// The text with its character references (&amp; &quot; &apos; &lt; &gt; &nbsp; &#NN; &#xHH;) replaced by the
// characters they stand for, as UTF-8. Any other ampersand stays as it is.
std::string DecodeCharacterReferences(std::string_view text);

} // namespace vorla
