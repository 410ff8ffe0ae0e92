#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// The text of an INI file, kept byte for byte: setting a key's value changes the bytes of that value and nothing
// else, so comments, blank lines, line ends, other sections and other keys stay exactly as the file has them.
// Lines end with "\r\n", "\n" or "\r". A line "[name]" starts a section (a line with "[" and no "]" is no section
// line). A line "key=value" belongs to the section above it; blanks and tabs around the key and the value do not
// belong to them. Lines that start with ";" or "#", blank lines and any other line mean nothing. Section and key
// names compare without regard to ASCII case; of two lines of the same key in a section (or in two sections of the
// same name) the first counts. A UTF-8 byte order mark at the start is kept and otherwise passed over.
// Usage: ProfileText profile(fileBytes); profile.value("Vorla", "Snap"); profile.setValue(...); write profile.text().
class ProfileText {
public:
    explicit ProfileText(std::string text = {}) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Puts the value in place of the key's value where the key has a line; otherwise adds a line "key=value" after
    // the last key of the section's first appearance (right after its heading when it has none), or the section
    // with the line at the end of the text when there is no such section. The value must hold no line break.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string m_text;
};

} // namespace vorla
