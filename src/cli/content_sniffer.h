#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vorla {

// Tells the media type of a picture from its bytes ("image/jpeg", "image/webp", "video/mp4", ...), through the
// system's magic data base (libmagic). One sniffer per thread; it loads the data base once, when it is made.
class ContentSniffer {
public:
    ContentSniffer();
    ~ContentSniffer();
    ContentSniffer(const ContentSniffer&) = delete;
    ContentSniffer& operator=(const ContentSniffer&) = delete;

    // The media type, or "application/octet-stream" when the bytes say nothing the data base knows.
    std::string typeOf(std::string_view bytes) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The extension, with its dot, of a saved file whose bytes are of this media type. The address's own extension
// stays when it suits the type (letter case ignored) or when the type is none of the pictures and videos known
// here (JPEG, PNG, GIF, WebP, AVIF, MP4, MPEG-TS); otherwise the type's usual extension replaces it.
std::string ExtensionForContent(std::string_view mediaType, const std::string& addressExtension);

} // namespace vorla
