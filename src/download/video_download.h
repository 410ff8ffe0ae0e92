#pragma once

#include "download_port.h"
#include "picture_fetcher.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// A product video as the shops list it: a file (an MP4 address), or an HLS playlist (".m3u8") whose media segments,
// fetched in order and joined as they are (no re-encoding), make the file. A master playlist's variant of the
// highest bandwidth is taken; a playlist of encrypted segments, one of more than kMaxVideoSegments segments, or a
// playlist larger than kMaxPlaylistBytes is refused.

inline constexpr std::size_t kMaxVideoSegments = 20000;
inline constexpr std::size_t kMaxPlaylistBytes = 4 * 1024 * 1024;

// The media segments of a media playlist as absolute addresses, an init section (EXT-X-MAP) first when there is
// one; or, for a master playlist, its variant of the highest bandwidth as the one entry with `variant` set.
struct HlsPlaylist {
    std::vector<std::string> segments;
    bool variant = false;
    bool encrypted = false;
};
HlsPlaylist ReadHlsPlaylist(std::string_view text, const std::string& playlistAddress);

// The address relative to a base address as a browser reads it: absolute, scheme-relative ("//host/..."),
// host-relative ("/path") or relative to the base's folder.
std::string ResolveAddress(const std::string& base, std::string_view relative);

// Whether the address names an HLS playlist (its path ends in ".m3u8", letter case ignored).
bool IsHlsAddress(const std::string& address);

// "NN-视频" + extension: the caption's number zero-padded to `width` digits; nothing for a caption that is no number.
std::optional<std::string> VideoFileName(const std::string& caption, int width, const std::string& extension);

// Fetches the video of the row into the folder, under VideoFileName with the extension `extensionOf` gives for its
// first bytes (".mp4" when unset), through a part file as pictures are; then hands what became of it to `seen`.
// `checkContent` gives why the first bytes are not to be kept (empty when they are); unset, every reply is kept.
void FetchVideoRow(const PictureRow& row, const std::string& folder, int width, PictureFetcher& fetcher,
                   const std::function<std::string(std::string_view head)>& extensionOf,
                   const std::function<std::string(std::string_view head)>& checkContent,
                   const std::function<void(const RowOutcome&)>& seen);

} // namespace vorla
