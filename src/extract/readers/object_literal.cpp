#include "object_literal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorla {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Letters, digits, "_", "$" and every byte of a UTF-8 sequence (names may be written in any script).
bool isNameByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || u >= 0x80;
}

// The bytes that end a run of ordinary bytes in a string opened by the quote: its own quote, the other quote that
// JSON must escape, a backslash, control characters, and "$" in backticks.
constexpr std::array<bool, 256> stopBytesFor(char quote) {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[static_cast<std::size_t>(c)] = true;
    stops[static_cast<unsigned char>('\\')] = true;
    stops[static_cast<unsigned char>('"')] = true;
    stops[static_cast<unsigned char>(quote)] = true;
    if (quote == '`')
        stops[static_cast<unsigned char>('$')] = true;
    return stops;
}

constexpr std::array<std::array<bool, 256>, 3> kStopBytes = {stopBytesFor('"'), stopBytesFor('\''), stopBytesFor('`')};

// The bytes a blank or a comment may begin with.
constexpr std::array<bool, 256> kBlankStarts = [] {
    std::array<bool, 256> starts{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v', '/', '\xC2', '\xEF'})
        starts[c] = true;
    return starts;
}();

// The JSON text being written: a buffer written through its end, without the string's terminator kept up at
// every byte.
class JsonOut {
public:
    void reserve(std::size_t bytes) { m_buffer.resize(bytes); }
    void put(char c) {
        if (m_size == m_buffer.size())
            grow(1);
        m_buffer[m_size++] = c;
    }
    void put(std::string_view text) {
        if (m_buffer.size() - m_size < text.size())
            grow(text.size());
        std::copy(text.begin(), text.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_size));
        m_size += text.size();
    }
    std::size_t size() const { return m_size; }
    std::string take() {
        m_buffer.resize(m_size);
        return std::move(m_buffer);
    }

private:
    void grow(std::size_t bytes) { m_buffer.resize(std::max(2 * m_buffer.size(), m_size + bytes + 64)); }

    std::string m_buffer;
    std::size_t m_size = 0;
};

void appendEscapedUnit(JsonOut& out, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.put("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out.put(kHex[(unit >> shift) & 0xF]);
}

// A code point as the JSON escapes of its UTF-16 units.
void appendEscapedCodePoint(JsonOut& out, std::uint32_t code) {
    if (code < 0x10000) {
        appendEscapedUnit(out, code);
        return;
    }
    code -= 0x10000;
    appendEscapedUnit(out, 0xD800 + (code >> 10));
    appendEscapedUnit(out, 0xDC00 + (code & 0x3FF));
}

// The shortest text that gives the value again. A key takes it as the engine writes it; a value written as JSON
// takes an exponent where its integer would be too long for the parser.
void appendNumber(JsonOut& out, double value, bool asKey = false) {
    if (!std::isfinite(value)) {
        out.put("null");
        return;
    }
    char buffer[32];
    const std::to_chars_result result =
        !asKey && std::fabs(value) >= 1e18
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.put(
        std::string_view(buffer, static_cast<std::size_t>((result.ec == std::errc() ? result.ptr : buffer) - buffer)));
}

// One literal, read once from its "{" to its "}".
class LiteralReader {
public:
    LiteralReader(std::string_view text, std::size_t start) : m_text(text), m_pos(start) {
        if (m_text.size() - start > kLargestLiteralBytes)
            m_text = m_text.substr(0, start + kLargestLiteralBytes);
        m_out.reserve(std::min<std::size_t>(m_text.size() - start, kLargestLiteralJson) + 16);
    }

    std::optional<LiteralAsJson> read() {
        if (!object() || m_out.size() > kLargestLiteralJson)
            return std::nullopt;
        return LiteralAsJson{m_out.take(), m_pos};
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    // Blanks (with the no-break space and the byte-order mark) and comments.
    void skipBlanks() {
        if (m_pos < m_text.size() && kBlankStarts[static_cast<unsigned char>(m_text[m_pos])])
            skipSomeBlanks();
    }

    void skipSomeBlanks() {
        while (!atEnd()) {
            const char c = peek();
            if (!kBlankStarts[static_cast<unsigned char>(c)])
                return;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '\xC2' && peek(1) == '\xA0') {
                m_pos += 2;
            } else if (c == '\xEF' && peek(1) == '\xBB' && peek(2) == '\xBF') {
                m_pos += 3;
            } else if (c == '/' && peek(1) == '/') {
                const std::size_t end = m_text.find_first_of("\r\n", m_pos);
                m_pos = end == std::string_view::npos ? m_text.size() : end;
            } else if (c == '/' && peek(1) == '*') {
                const std::size_t end = m_text.find("*/", m_pos + 2);
                m_pos = end == std::string_view::npos ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool nested(bool (LiteralReader::*body)()) {
        if (++m_depth > kDeepestLiteralNesting || m_out.size() > kLargestLiteralJson)
            return false;
        const bool read = (this->*body)();
        --m_depth;
        return read;
    }

    bool object() { return nested(&LiteralReader::objectBody); }
    bool array() { return nested(&LiteralReader::arrayBody); }

    bool objectBody() {
        ++m_pos; // "{"
        m_out.put('{');
        bool first = true;
        for (;;) {
            skipBlanks();
            if (peek() == '}')
                break;
            if (m_out.size() > kLargestLiteralJson)
                return false;
            if (!first)
                m_out.put(',');
            first = false;
            if (!key())
                return false;
            skipBlanks();
            if (peek() != ':')
                return false;
            ++m_pos;
            m_out.put(':');
            if (!value())
                return false;
            skipBlanks();
            if (peek() == ',')
                ++m_pos;
            else if (peek() != '}')
                return false;
        }
        ++m_pos;
        m_out.put('}');
        return true;
    }

    bool arrayBody() {
        ++m_pos; // "["
        m_out.put('[');
        bool first = true;
        for (;;) {
            skipBlanks();
            if (peek() == ']')
                break;
            if (m_out.size() > kLargestLiteralJson)
                return false;
            if (!first)
                m_out.put(',');
            first = false;
            if (peek() == ',') { // a hole
                m_out.put("null");
                ++m_pos;
                continue;
            }
            if (!value())
                return false;
            skipBlanks();
            if (peek() == ',')
                ++m_pos;
            else if (peek() != ']')
                return false;
        }
        ++m_pos;
        m_out.put(']');
        return true;
    }

    bool key() {
        const char c = peek();
        if (c == '"' || c == '\'')
            return string();
        if (isDigit(c) || c == '.') {
            double number = 0;
            if (!numberValue(number))
                return false;
            m_out.put('"');
            appendNumber(m_out, number, true);
            m_out.put('"');
            return true;
        }
        const std::string_view word = name();
        if (word.empty())
            return false;
        m_out.put('"');
        m_out.put(word);
        m_out.put('"');
        return true;
    }

    bool value() {
        skipBlanks();
        switch (const char c = peek()) {
        case '{':
            return object();
        case '[':
            return array();
        case '"':
        case '\'':
        case '`':
            return string();
        case '!':
            return negation();
        case '-':
        case '+':
            return signedNumber(c == '-');
        default:
            if (isDigit(c) || c == '.')
                return number();
            return word();
        }
    }

    // "!" before a number: true for zero, false for any other.
    bool negation() {
        ++m_pos;
        skipBlanks();
        double number = 0;
        if (!(isDigit(peek()) || peek() == '.') || !numberValue(number))
            return false;
        m_out.put(number == 0 ? "true" : "false");
        return true;
    }

    bool signedNumber(bool negative) {
        ++m_pos;
        skipBlanks();
        if (peek() == 'I') { // -Infinity
            const std::string_view word = name();
            if (word != "Infinity")
                return false;
            m_out.put("null");
            return true;
        }
        if (!(isDigit(peek()) || peek() == '.'))
            return false;
        return number(negative);
    }

    bool word() {
        const std::string_view first = name();
        if (first.empty())
            return false;
        if (first == "true" || first == "false" || first == "null") {
            m_out.put(first);
            return true;
        }
        if (first == "void") { // void 0
            skipBlanks();
            double ignored = 0;
            if (isDigit(peek()) ? !numberValue(ignored) : name().empty())
                return false;
        }
        // undefined, NaN, Infinity, or a name that only running the script would give a value to.
        while (true) {
            const std::size_t before = m_pos;
            skipBlanks();
            if (peek() != '.' || isDigit(peek(1))) {
                m_pos = before;
                break;
            }
            ++m_pos;
            skipBlanks();
            if (name().empty())
                return false;
        }
        m_out.put("null");
        return true;
    }

    std::string_view name() {
        const std::size_t begin = m_pos;
        if (isDigit(peek()))
            return {};
        while (!atEnd() && isNameByte(peek()) && !(peek() == '\xC2' && peek(1) == '\xA0'))
            ++m_pos;
        return m_text.substr(begin, m_pos - begin);
    }

    // A number value, written as JSON (null for one beyond a double, which the engine reads as Infinity).
    bool number(bool negative = false) {
        const std::size_t begin = m_pos;
        double value = 0;
        if (!numberValue(value))
            return false;
        if (!std::isfinite(value)) {
            m_out.put("null");
            return true;
        }
        if (negative)
            m_out.put('-');
        std::string_view written = m_text.substr(begin, m_pos - begin);
        if (isPlainJsonNumber(written))
            m_out.put(written);
        else
            appendNumber(m_out, value);
        return true;
    }

    // Digits with an optional fraction and exponent, as JSON writes them, short enough to be exact.
    static bool isPlainJsonNumber(std::string_view written) {
        if (written.empty() || written.size() > 18 || !isDigit(written.front()) ||
            (written.size() > 1 && written[0] == '0' && isDigit(written[1])))
            return false;
        const std::size_t dot = written.find('.');
        if (dot != std::string_view::npos && (dot + 1 == written.size() || !isDigit(written[dot + 1])))
            return false;
        return written.find_first_of("_xXoObBn") == std::string_view::npos;
    }

    // A number as JSON writes it (digits, a fraction, an exponent), read where it stands; false, with the position
    // unchanged, for any other form.
    bool plainNumberValue(double& value) {
        const std::size_t begin = m_pos;
        std::size_t pos = m_pos;
        auto digits = [&] {
            const std::size_t from = pos;
            while (pos < m_text.size() && isDigit(m_text[pos]))
                ++pos;
            return pos > from;
        };
        auto at = [&](std::size_t n) { return n < m_text.size() ? m_text[n] : '\0'; };
        if (!digits())
            return false;
        if (at(pos) == '.' && isDigit(at(pos + 1))) {
            ++pos;
            digits();
        }
        if ((at(pos) == 'e' || at(pos) == 'E') &&
            (isDigit(at(pos + 1)) || ((at(pos + 1) == '+' || at(pos + 1) == '-') && isDigit(at(pos + 2))))) {
            pos += isDigit(at(pos + 1)) ? 1 : 2;
            digits();
        }
        const char next = at(pos);
        if (next == '.' || next == '_' || isNameByte(next))
            return false;
        const std::from_chars_result result = std::from_chars(m_text.data() + begin, m_text.data() + pos, value);
        if (result.ec != std::errc() || result.ptr != m_text.data() + pos)
            return false;
        m_pos = pos;
        return true;
    }

    // Reads a numeric literal at the position into value.
    bool numberValue(double& value) {
        if (plainNumberValue(value))
            return true;
        if (peek() == '0' && std::string_view("xXoObB").find(peek(1)) != std::string_view::npos && peek(1) != '\0') {
            const char kind = static_cast<char>(peek(1) | 0x20);
            m_pos += 2;
            return radixValue(kind == 'x' ? 16 : kind == 'o' ? 8 : 2, value);
        }
        std::string digits;
        auto readDigits = [&] {
            const std::size_t before = digits.size();
            while (isDigit(peek()) || (peek() == '_' && isDigit(peek(1)) && digits.size() > before)) {
                if (peek() != '_')
                    digits += peek();
                ++m_pos;
            }
            return digits.size() > before;
        };
        bool any = readDigits();
        if (peek() == '.') {
            digits += '.';
            ++m_pos;
            any = readDigits() || any;
        }
        if (!any)
            return false;
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            digits += 'e';
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                digits += m_text[m_pos++];
            readDigits();
        } else if (peek() == 'n') { // a big integer
            ++m_pos;
        }
        if (isNameByte(peek()))
            return false;
        if (digits.front() == '.') // "5." and ".5" as the parser reads them
            digits.insert(0, "0");
        const std::size_t dot = digits.find('.');
        if (dot != std::string::npos && (dot + 1 == digits.size() || digits[dot + 1] == 'e'))
            digits.erase(dot, 1);
        const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec == std::errc::result_out_of_range) { // as the engine reads it: Infinity, or 0 when too small
            value = digits.find("e-") == std::string::npos ? HUGE_VAL : 0.0;
            return true;
        }
        return result.ec == std::errc();
    }

    bool radixValue(int radix, double& value) {
        value = 0;
        bool any = false;
        while (!atEnd()) {
            const char c = peek();
            if (c == '_' && any && hexValue(peek(1)) >= 0 && hexValue(peek(1)) < radix) {
                ++m_pos;
                continue;
            }
            const int digit = hexValue(c);
            if (digit < 0 || digit >= radix)
                break;
            value = value * radix + digit;
            any = true;
            ++m_pos;
        }
        if (peek() == 'n')
            ++m_pos;
        return any && !isNameByte(peek());
    }

    // A string in any of the three quotes, written in double quotes with JSON's escapes.
    bool string() {
        const char quote = peek();
        const std::array<bool, 256>& stops = kStopBytes[quote == '"' ? 0 : quote == '\'' ? 1 : 2];
        ++m_pos;
        m_out.put('"');
        for (;;) {
            // Ordinary bytes are copied a run at a time.
            const std::size_t runStart = m_pos;
            while (m_pos < m_text.size() && !stops[static_cast<unsigned char>(m_text[m_pos])])
                ++m_pos;
            m_out.put(m_text.substr(runStart, m_pos - runStart));
            if (atEnd())
                return false;
            const char c = m_text[m_pos++];
            if (c == quote)
                break;
            if (c == '"') {
                m_out.put("\\\"");
            } else if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c == '$') { // a substitution: only running the script gives its text
                if (peek() == '{')
                    return false;
                m_out.put('$');
            } else if ((c == '\n' || c == '\r') && quote != '`') {
                return false;
            } else {
                appendEscapedUnit(m_out, static_cast<unsigned char>(c));
            }
        }
        m_out.put('"');
        return true;
    }

    // The escape after a backslash.
    bool escape() {
        if (atEnd())
            return false;
        const char c = m_text[m_pos++];
        switch (c) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_out.put('\\');
            m_out.put(c);
            return true;
        case 'v':
            appendEscapedUnit(m_out, 0x0B);
            return true;
        case '0':
            if (isDigit(peek()))
                return false; // an octal escape, refused in the engine's strict reading
            appendEscapedUnit(m_out, 0);
            return true;
        case 'x': {
            const int high = hexValue(peek());
            const int low = hexValue(peek(1));
            if (high < 0 || low < 0)
                return false;
            m_pos += 2;
            appendEscapedUnit(m_out, static_cast<std::uint32_t>(high * 16 + low));
            return true;
        }
        case 'u':
            return unicodeEscape();
        case '\r':
            if (peek() == '\n')
                ++m_pos;
            return true;
        case '\n':
            return true;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                appendEscapedUnit(m_out, static_cast<unsigned char>(c));
            else
                m_out.put(c); // \' \/ and any other character stand for themselves
            return true;
        }
    }

    // Four hexadecimal digits at the position, or nothing (the position unchanged).
    std::optional<std::uint32_t> fourHexDigits() {
        std::uint32_t unit = 0;
        for (std::size_t n = 0; n < 4; ++n) {
            const int digit = hexValue(peek(n));
            if (digit < 0)
                return std::nullopt;
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        m_pos += 4;
        return unit;
    }

    // \uHHHH or \u{H…}. A string may hold half of a surrogate pair, which JSON may not: the replacement character
    // stands for it, as in a conversion to UTF-8.
    bool unicodeEscape() {
        constexpr std::uint32_t kReplacement = 0xFFFD;
        auto isHigh = [](std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
        auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
        if (peek() == '{') {
            ++m_pos;
            std::uint32_t code = 0;
            int digits = 0;
            while (hexValue(peek()) >= 0 && digits < 8) {
                code = code * 16 + static_cast<std::uint32_t>(hexValue(peek()));
                ++m_pos;
                ++digits;
            }
            if (digits == 0 || peek() != '}' || code > 0x10FFFF)
                return false;
            ++m_pos;
            appendEscapedCodePoint(m_out, isHigh(code) || isLow(code) ? kReplacement : code);
            return true;
        }
        std::optional<std::uint32_t> unit = fourHexDigits();
        if (!unit)
            return false;
        if (isHigh(*unit) && peek() == '\\' && peek(1) == 'u') {
            const std::size_t before = m_pos;
            m_pos += 2;
            std::optional<std::uint32_t> low = fourHexDigits();
            if (low && isLow(*low)) {
                appendEscapedUnit(m_out, *unit);
                appendEscapedUnit(m_out, *low);
                return true;
            }
            m_pos = before; // the next escape is read on its own
        }
        appendEscapedUnit(m_out, isHigh(*unit) || isLow(*unit) ? kReplacement : *unit);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos;
    std::size_t m_depth = 0;
    JsonOut m_out;
};

} // namespace

std::optional<LiteralAsJson> ReadObjectLiteral(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '{')
        return std::nullopt;
    return LiteralReader(text, start).read();
}

} // namespace vorla
