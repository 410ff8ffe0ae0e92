#include "text_decode.h"

#include "huge_pages.h"

#include <simdjson.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vorla {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// A GBK character is a lead byte 0x81-0xFE and a trail byte 0x40-0xFE (0x7F excluded); every other byte at or
// above 0x80 begins no character.
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// Each GBK pair's character in UTF-8: its bytes in the low three bytes, their count in the high one; 0: none.
using GbkTable = std::array<std::uint32_t, (kLastLead - kFirstLead + 1) * kTrails>;

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

std::uint32_t packedUtf8(char16_t code) {
    constexpr unsigned kCountShift = 24;
    if (code < 0x80)
        return code | 1u << kCountShift;
    const std::uint32_t last = 0x80u | (code & 0x3Fu);
    if (code < 0x800)
        return (0xC0u | code >> 6) | last << 8 | 2u << kCountShift;
    return (0xE0u | code >> 12) | (0x80u | ((code >> 6) & 0x3Fu)) << 8 | last << 16 | 3u << kCountShift;
}

// glibc's GBK converter is the authority on the mapping; it is asked once per byte pair, then the table serves.
GbkTable buildGbkTable() {
    iconv_t handle = iconv_open("UTF-16LE", "GBK");
    if (handle == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no GBK converter");
    std::unique_ptr<void, IconvCloser> owner(handle);
    GbkTable table{};
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char unit[4] = {};
            char* in = pair;
            std::size_t inLeft = 2;
            char* out = reinterpret_cast<char*>(unit);
            std::size_t outLeft = sizeof(unit);
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
            const bool converted = iconv(handle, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
                                   inLeft == 0 && outLeft == 2;
            const auto code = static_cast<char16_t>(unit[0] | (unit[1] << 8));
            if (converted && code != 0)
                table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = packedUtf8(code);
        }
    }
    return table;
}

const GbkTable& gbkTable() {
    static const GbkTable table = buildGbkTable();
    return table;
}

unsigned char byteAt(std::string_view bytes, std::size_t pos) {
    return static_cast<unsigned char>(bytes[pos]);
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copies the run of ASCII bytes at pos; returns the position after it. Eight bytes are tested at a time.
std::size_t copyAscii(std::string_view bytes, std::size_t pos, std::string& out) {
    std::size_t end = pos;
    for (std::uint64_t word = 0; end + sizeof(word) <= bytes.size(); end += sizeof(word)) {
        std::memcpy(&word, bytes.data() + end, sizeof(word));
        if ((word & kHighBits) != 0)
            break;
    }
    while (end < bytes.size() && byteAt(bytes, end) < 0x80)
        ++end;
    out.append(bytes.substr(pos, end - pos));
    return end;
}

// The UTF-8 of the GBK character or ASCII byte at pos, written at out (which has room for eight bytes); returns
// the number of bytes read. A byte that begins no character becomes U+FFFD.
std::size_t decodeGbkCharacter(std::string_view bytes, std::size_t pos, const GbkTable& table, char* out,
                               std::size_t& written) {
    const unsigned lead = byteAt(bytes, pos);
    if (lead < 0x80) {
        *out = static_cast<char>(lead);
        written = 1;
        return 1;
    }
    const unsigned trail = pos + 1 < bytes.size() ? byteAt(bytes, pos + 1) : 0;
    std::uint32_t packed = 0;
    if (lead >= kFirstLead && lead <= kLastLead && trail >= kFirstTrail && trail <= kLastTrail)
        packed = table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    if (packed == 0) {
        std::memcpy(out, kReplacement.data(), kReplacement.size());
        written = kReplacement.size();
        return 1;
    }
    std::memcpy(out, &packed, sizeof(packed)); // little-endian: the UTF-8 bytes first
    written = packed >> 24;
    return 2;
}

} // namespace

// Decodes into a small buffer that is appended whenever it fills: far fewer appends than one per character.
std::size_t DecodeGbkPiece(std::string_view bytes, bool last, std::string& out) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::size_t kBuffer = 16 * 1024;
    const GbkTable& table = gbkTable();
    std::array<char, kBuffer + sizeof(std::uint64_t)> buffer; // room for one more word past the mark
    std::size_t used = 0;
    // A byte at or above 0x80 at the end of a piece waits for the byte after it, which may be its trail byte.
    const std::size_t end =
        !last && !bytes.empty() && byteAt(bytes, bytes.size() - 1) >= 0x80 ? bytes.size() - 1 : bytes.size();
    std::size_t pos = 0;
    while (pos < end) {
        if (used > kBuffer) {
            out.append(buffer.data(), used);
            used = 0;
        }
        std::uint64_t word = kHighBits;
        if (pos + sizeof(word) <= end)
            std::memcpy(&word, bytes.data() + pos, sizeof(word));
        if ((word & kHighBits) == 0) {
            std::memcpy(buffer.data() + used, &word, sizeof(word));
            used += sizeof(word);
            pos += sizeof(word);
            continue;
        }
        std::size_t written = 0;
        pos += decodeGbkCharacter(bytes, pos, table, buffer.data() + used, written);
        used += written;
    }
    out.append(buffer.data(), used);
    return pos;
}

namespace {

std::string decodeGbk(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    AdviseHugePages(out.data(), out.capacity());
    DecodeGbkPiece(bytes, true, out);
    return out;
}

// Length of the well-formed UTF-8 character at pos, or 0 when the byte there begins none.
std::size_t utf8CharLength(std::string_view bytes, std::size_t pos) {
    unsigned lead = byteAt(bytes, pos);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || pos + length > bytes.size())
        return 0;
    unsigned second = byteAt(bytes, pos + 1);
    // The second byte's range rules out overlong forms, surrogates and code points above U+10FFFF.
    unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byteAt(bytes, pos + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AdviseHugePages(out.data(), out.capacity());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        pos = copyAscii(bytes, pos, out);
        if (pos == bytes.size())
            break;
        std::size_t length = utf8CharLength(bytes, pos);
        if (length == 0) {
            out += kReplacement;
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

} // namespace

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? decodeUtf8(bytes) : decodeGbk(bytes);
}

std::string DecodeReply(std::string& reply, TextEncoding encoding, bool wellFormedUtf8) {
    if (encoding == TextEncoding::Utf8 && wellFormedUtf8)
        return std::exchange(reply, {});
    return DecodeText(reply, encoding);
}

bool IsValidUtf8(std::string_view bytes) {
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string_view LayoutReading(std::string_view bytes, TextEncoding encoding, bool wellFormedUtf8) {
    return encoding != TextEncoding::Utf8 && wellFormedUtf8 ? bytes : std::string_view{};
}

} // namespace vorla
