#include "profile_text.h"

#include <vector>

namespace vorla {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// [begin, end) without the blanks at either end.
void trim(std::string_view text, std::size_t& begin, std::size_t& end) {
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
}

// One line of the text: its content [begin, end), followed by its line end up to next.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    std::string_view name;      // the section's or the key's name
    std::size_t valueBegin = 0; // a key's value [valueBegin, valueEnd)
    std::size_t valueEnd = 0;
};

Line readLine(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    line.end = text.find_first_of("\r\n", begin);
    if (line.end == std::string_view::npos)
        line.end = text.size();
    line.next = line.end;
    if (line.next < text.size())
        line.next += text.compare(line.next, 2, "\r\n") == 0 ? 2 : 1;

    std::size_t from = begin;
    std::size_t to = line.end;
    trim(text, from, to);
    if (from == to || text[from] == ';' || text[from] == '#')
        return line;
    if (text[from] == '[') {
        const std::size_t close = text.find(']', from);
        if (close == std::string_view::npos || close >= line.end)
            return line;
        std::size_t nameBegin = from + 1;
        std::size_t nameEnd = close;
        trim(text, nameBegin, nameEnd);
        line.kind = Line::Section;
        line.name = text.substr(nameBegin, nameEnd - nameBegin);
        return line;
    }
    const std::size_t equals = text.find('=', from);
    if (equals == std::string_view::npos || equals >= line.end || equals == from)
        return line;
    std::size_t keyEnd = equals;
    trim(text, from, keyEnd);
    line.kind = Line::Key;
    line.name = text.substr(from, keyEnd - from);
    line.valueBegin = equals + 1;
    line.valueEnd = line.end;
    trim(text, line.valueBegin, line.valueEnd);
    return line;
}

std::vector<Line> readLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t at = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (at < text.size()) {
        lines.push_back(readLine(text, at));
        at = lines.back().next;
    }
    return lines;
}

// Where a key of a section stands, and where a new key of that section goes.
struct Place {
    const Line* key = nullptr;           // the key's first line
    const Line* lastOfSection = nullptr; // the heading or the last key of the section's first appearance
};

Place findKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    bool inSection = false;
    bool firstAppearance = false;
    for (const Line& line : lines) {
        if (line.kind == Line::Section) {
            inSection = sameName(line.name, section);
            firstAppearance = inSection && place.lastOfSection == nullptr;
            if (firstAppearance)
                place.lastOfSection = &line;
            continue;
        }
        if (!inSection || line.kind != Line::Key)
            continue;
        if (firstAppearance)
            place.lastOfSection = &line;
        if (!place.key && sameName(line.name, key))
            place.key = &line;
    }
    return place;
}

// The line end the text uses (that of its first line), "\n" for a text of one line.
std::string_view lineEnd(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return "\n";
    if (text[at] == '\n')
        return "\n";
    return text.compare(at, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

} // namespace

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const {
    const std::vector<Line> lines = readLines(m_text); // the place points into them
    const Place place = findKey(lines, section, key);
    if (!place.key)
        return std::nullopt;
    return m_text.substr(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin);
}

void ProfileText::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::vector<Line> lines = readLines(m_text);
    const Place place = findKey(lines, section, key);
    if (place.key) {
        m_text.replace(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin, value);
        return;
    }
    // What goes in, in order: a line end for a last line that has none, a new section's heading, the key's line.
    const std::string_view eol = lineEnd(m_text);
    std::string added;
    std::size_t at = m_text.size();
    bool endsWithLineEnd = m_text.empty() || m_text == kByteOrderMark || m_text.back() == '\n' || m_text.back() == '\r';
    if (place.lastOfSection) {
        at = place.lastOfSection->next;
        endsWithLineEnd = place.lastOfSection->next != place.lastOfSection->end;
    }
    if (!endsWithLineEnd)
        added += eol;
    if (!place.lastOfSection)
        added.append("[").append(section).append("]").append(eol);
    added.append(key).append("=").append(value).append(eol);
    m_text.insert(at, added);
}

} // namespace vorla
