#include "content_sniffer.h"

#include "text_util.h"

#include <magic.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace vorla {

namespace {

constexpr const char* kUnknownType = "application/octet-stream";
// Every type known here shows in its first bytes; a page served instead of a picture shows in them too.
constexpr std::size_t kSniffedBytes = 4096;

struct MagicDeleter {
    void operator()(magic_set* cookie) const { magic_close(cookie); }
};

// A media type, the extension it is saved under, and the extensions that already name it.
struct ContentExtension {
    std::string_view mediaType;
    std::string_view extension;
    std::vector<std::string_view> accepted;
};

const std::array<ContentExtension, 8>& contentExtensions() {
    static const std::array<ContentExtension, 8> table = {{
        {"image/jpeg", ".jpg", {".jpg", ".jpeg", ".jpe", ".jfif"}},
        {"image/png", ".png", {".png"}},
        {"image/gif", ".gif", {".gif"}},
        {"image/webp", ".webp", {".webp"}},
        {"image/avif", ".avif", {".avif"}},
        {"video/mp4", ".mp4", {".mp4", ".m4v"}},
        {"video/iso.segment", ".mp4", {".mp4", ".m4s"}}, // fragments of an MP4 joined after their init section
        {"video/MP2T", ".ts", {".ts"}},                  // MPEG transport stream segments joined
    }};
    return table;
}

} // namespace

struct ContentSniffer::Impl {
    std::unique_ptr<magic_set, MagicDeleter> cookie;
};

ContentSniffer::ContentSniffer() : m_impl(std::make_unique<Impl>()) {
    m_impl->cookie.reset(magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS | MAGIC_NO_CHECK_ELF));
    if (!m_impl->cookie || magic_load(m_impl->cookie.get(), nullptr) != 0)
        m_impl->cookie.reset(); // no data base: every type is unknown, every address keeps its extension
}

ContentSniffer::~ContentSniffer() = default;

std::string ContentSniffer::typeOf(std::string_view bytes) const {
    if (!m_impl->cookie || bytes.empty())
        return kUnknownType;
    const char* type = magic_buffer(m_impl->cookie.get(), bytes.data(), std::min(bytes.size(), kSniffedBytes));
    return type != nullptr ? std::string(type) : std::string(kUnknownType);
}

std::string ExtensionForContent(std::string_view mediaType, const std::string& addressExtension) {
    for (const ContentExtension& entry : contentExtensions()) {
        if (entry.mediaType != mediaType)
            continue;
        const std::string lower = text::lowerAscii(addressExtension);
        const bool suits = std::find(entry.accepted.begin(), entry.accepted.end(), lower) != entry.accepted.end();
        return suits ? addressExtension : std::string(entry.extension);
    }
    return addressExtension;
}

} // namespace vorla
