#include "html_start_tags.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vorla {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (isSpace(text[pos]) || text[pos] == '/'))
        ++pos;
    return pos;
}

// Position right after the first '>' at or after pos, or the end of the text.
std::size_t afterTagEnd(std::string_view text, std::size_t pos) {
    std::size_t end = text.find('>', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// Reads the attribute whose name begins at pos (a character that is no blank, '/' or '>') into tag; returns
// the position after it.
std::size_t readAttribute(std::string_view text, std::size_t pos, HtmlStartTag& tag) {
    HtmlStartTag::Attribute attribute;
    do { // the first character belongs to the name even when it is '='
        attribute.name += lower(text[pos++]);
    } while (pos < text.size() && text[pos] != '=' && !isSpace(text[pos]) && text[pos] != '/' && text[pos] != '>');
    std::size_t afterName = pos;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != '=') {
        tag.attributes.push_back(std::move(attribute));
        return afterName;
    }
    ++pos;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    std::size_t end = pos;
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        end = text.find(text[pos], pos + 1);
        if (end == std::string_view::npos)
            end = text.size();
        attribute.value = DecodeCharacterReferences(text.substr(pos + 1, end - pos - 1));
        end = end < text.size() ? end + 1 : end;
    } else {
        while (end < text.size() && !isSpace(text[end]) && text[end] != '>')
            ++end;
        attribute.value = DecodeCharacterReferences(text.substr(pos, end - pos));
    }
    tag.attributes.push_back(std::move(attribute));
    return end;
}

// Reads the start tag whose name begins at pos; returns the position after its '>'.
std::size_t readStartTag(std::string_view text, std::size_t pos, HtmlStartTag& tag) {
    while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '/' && text[pos] != '>')
        tag.name += lower(text[pos++]);
    for (;;) {
        pos = skipSpaces(text, pos);
        if (pos >= text.size())
            return text.size();
        if (text[pos] == '>')
            return pos + 1;
        pos = readAttribute(text, pos, tag);
    }
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A numeric reference "#NN" or "#xHH" (without '&' and ';'); false when it is none.
bool numericReference(std::string_view body, std::uint32_t& code) {
    if (body.size() < 2 || body[0] != '#')
        return false;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return false;
    code = 0;
    for (char c : digits) {
        int digit = c >= '0' && c <= '9'                        ? c - '0'
                    : hex && lower(c) >= 'a' && lower(c) <= 'f' ? lower(c) - 'a' + 10
                                                                : -1;
        if (digit < 0)
            return false;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    return true;
}

struct NamedReference {
    std::string_view name;
    std::uint32_t code;
};
constexpr std::array<NamedReference, 6> kNamedReferences = {{
    {"amp", '&'},
    {"quot", '"'},
    {"apos", '\''},
    {"lt", '<'},
    {"gt", '>'},
    {"nbsp", 0xA0},
}};

// Elements whose content a parser reads as text up to their end tag.
constexpr std::array<std::string_view, 9> kTextElements = {"script", "style",   "textarea", "title",    "xmp",
                                                           "iframe", "noembed", "noframes", "plaintext"};

bool isTextElement(std::string_view name) {
    return std::find(kTextElements.begin(), kTextElements.end(), name) != kTextElements.end();
}

// Where the end tag of a text element (its name followed by a blank, "/" or ">", in any case) begins at or after
// pos, or the end of the text; plaintext has none.
std::size_t textElementEnd(std::string_view text, std::size_t pos, std::string_view name) {
    if (name == "plaintext")
        return text.size();
    while ((pos = text.find("</", pos)) != std::string_view::npos) {
        const std::size_t after = pos + 2 + name.size();
        bool same = after <= text.size();
        for (std::size_t n = 0; same && n < name.size(); ++n)
            same = lower(text[pos + 2 + n]) == name[n];
        if (same && (after == text.size() || isSpace(text[after]) || text[after] == '/' || text[after] == '>'))
            return pos;
        pos += 2;
    }
    return text.size();
}

// Position after a comment that begins at pos ("<!--"); "<!-->" and "<!--->" end where they stand.
std::size_t afterComment(std::string_view text, std::size_t pos) {
    std::string_view rest = text.substr(pos);
    if (rest.starts_with("<!-->"))
        return pos + 5;
    if (rest.starts_with("<!--->"))
        return pos + 6;
    std::size_t end = text.find("-->", pos + 4);
    return end == std::string_view::npos ? text.size() : end + 3;
}

} // namespace

const std::string* HtmlStartTag::attribute(std::string_view attributeName) const {
    for (const Attribute& a : attributes) {
        if (a.name == attributeName)
            return &a.value;
    }
    return nullptr;
}

void ForEachStartTag(std::string_view text, const std::function<bool(const HtmlStartTag&)>& visit,
                     HtmlReading reading) {
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos = afterComment(text, pos);
        } else if (rest.size() > 1 && isAsciiLetter(rest[1])) {
            HtmlStartTag tag;
            pos = readStartTag(text, pos + 1, tag);
            if (reading == HtmlReading::Document && isTextElement(tag.name)) {
                const std::size_t end = textElementEnd(text, pos, tag.name);
                tag.rawText = text.substr(pos, end - pos);
                pos = end;
            }
            if (!visit(tag))
                return;
        } else if (rest.size() > 1 && (rest[1] == '/' || rest[1] == '!' || rest[1] == '?')) {
            pos = afterTagEnd(text, pos + 1);
        } else {
            ++pos;
        }
    }
}

std::string DecodeCharacterReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t amp = text.find('&', pos);
        out.append(text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos));
        if (amp == std::string_view::npos)
            break;
        std::size_t semicolon = text.find(';', amp + 1);
        std::string_view body = semicolon == std::string_view::npos || semicolon - amp > 10
                                    ? ""
                                    : text.substr(amp + 1, semicolon - amp - 1);
        std::uint32_t code = 0;
        bool known = numericReference(body, code);
        for (const NamedReference& named : kNamedReferences) {
            if (!known && body == named.name) {
                code = named.code;
                known = true;
            }
        }
        if (known) {
            appendUtf8(out, code);
            pos = semicolon + 1;
        } else {
            out += '&';
            pos = amp + 1;
        }
    }
    return out;
}

} // namespace vorla
