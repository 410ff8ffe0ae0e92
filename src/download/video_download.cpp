#include "video_download.h"

#include "picture_part_file.h"
#include "string_sink.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vorla {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// The value of an attribute in a tag's attribute list ("BANDWIDTH=800000,URI=\"x\""), quotes removed.
std::string attribute(std::string_view list, std::string_view name) {
    for (std::size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const bool starts = at == 0 || list[at - 1] == ',';
        if (!starts || at + name.size() >= list.size() || list[at + name.size()] != '=')
            continue;
        std::string_view value = list.substr(at + name.size() + 1);
        if (value.starts_with('"'))
            return std::string(value.substr(1, value.find('"', 1) - 1));
        return std::string(value.substr(0, value.find(',')));
    }
    return {};
}

std::string failureText(const HttpFailure& failure) {
    return failure.kind == HttpFailure::Kind::Http ? "HTTP " + std::to_string(failure.status) : failure.message;
}

// Fetches a whole reply into memory; the failure's text otherwise.
bool fetchWhole(PictureFetcher& fetcher, const std::string& address, std::string& body, RowOutcome& outcome) {
    body.clear();
    StringSink sink(body);
    if (auto got = fetcher.get(address, sink); !got) {
        outcome.failure = failureText(got.error());
        outcome.fetchFailure = got.error();
        outcome.httpStatus = got.error().kind == HttpFailure::Kind::Http ? got.error().status : 0;
        return false;
    }
    return true;
}

// The segments of the playlist at the address, through at most one master playlist.
bool playlistSegments(PictureFetcher& fetcher, std::string address, std::vector<std::string>& segments,
                      RowOutcome& outcome) {
    for (int level = 0; level < 2; ++level) {
        std::string text;
        if (!fetchWhole(fetcher, address, text, outcome))
            return false;
        if (text.size() > kMaxPlaylistBytes || !text.starts_with("#EXTM3U")) {
            outcome.failure = "not an HLS playlist";
            outcome.refusedContent = true;
            return false;
        }
        HlsPlaylist playlist = ReadHlsPlaylist(text, address);
        if (playlist.encrypted) {
            outcome.failure = "the video is encrypted";
            outcome.refusedContent = true;
            return false;
        }
        if (playlist.variant && !playlist.segments.empty()) {
            address = playlist.segments.front();
            continue;
        }
        if (playlist.segments.empty() || playlist.segments.size() > kMaxVideoSegments) {
            outcome.failure = "the playlist has no segment to fetch";
            outcome.refusedContent = true;
            return false;
        }
        segments = std::move(playlist.segments);
        return true;
    }
    outcome.failure = "the playlist nests too deep";
    outcome.refusedContent = true;
    return false;
}

// Writes the video's bytes into the part file: the file itself, or the playlist's segments one after the other.
bool fetchVideoInto(PicturePartFile& part, const PictureRow& row, PictureFetcher& fetcher, RowOutcome& outcome) {
    if (!IsHlsAddress(row.address)) {
        if (auto got = fetcher.get(row.address, part); !got) {
            outcome.failure = part.error() != 0 ? "the file could not be written" : failureText(got.error());
            outcome.writeError = part.error();
            outcome.fetchFailure = got.error();
            outcome.httpStatus = got.error().kind == HttpFailure::Kind::Http ? got.error().status : 0;
            return false;
        }
        return true;
    }
    std::vector<std::string> segments;
    if (!playlistSegments(fetcher, row.address, segments, outcome))
        return false;
    std::string segment;
    for (const std::string& address : segments) {
        if (!fetchWhole(fetcher, address, segment, outcome))
            return false;
        if (!part.write(segment)) {
            outcome.failure = "the file could not be written";
            outcome.writeError = part.error();
            return false;
        }
    }
    return true;
}

} // namespace

HlsPlaylist ReadHlsPlaylist(std::string_view text, const std::string& playlistAddress) {
    HlsPlaylist playlist;
    std::string bestVariant;
    long long bestBandwidth = -1;
    bool nextIsVariant = false;
    long long variantBandwidth = 0;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        const std::string_view line = trimmed(raw);
        if (line.empty())
            continue;
        if (line.starts_with("#EXT-X-STREAM-INF:")) {
            nextIsVariant = true;
            const std::string bandwidth = attribute(line.substr(18), "BANDWIDTH");
            variantBandwidth = bandwidth.empty() ? 0 : std::atoll(bandwidth.c_str());
        } else if (line.starts_with("#EXT-X-KEY:")) {
            const std::string method = attribute(line.substr(11), "METHOD");
            playlist.encrypted = playlist.encrypted || (!method.empty() && method != "NONE");
        } else if (line.starts_with("#EXT-X-MAP:")) {
            const std::string uri = attribute(line.substr(11), "URI");
            if (!uri.empty())
                playlist.segments.insert(playlist.segments.begin(), ResolveAddress(playlistAddress, uri));
        } else if (!line.starts_with('#')) {
            if (nextIsVariant) {
                if (variantBandwidth > bestBandwidth) {
                    bestBandwidth = variantBandwidth;
                    bestVariant = ResolveAddress(playlistAddress, line);
                }
                nextIsVariant = false;
            } else if (playlist.segments.size() <= kMaxVideoSegments) {
                playlist.segments.push_back(ResolveAddress(playlistAddress, line));
            }
        }
    }
    if (!bestVariant.empty()) {
        playlist.variant = true;
        playlist.segments = {bestVariant};
    }
    return playlist;
}

std::string ResolveAddress(const std::string& base, std::string_view relative) {
    if (relative.find("://") != std::string_view::npos)
        return std::string(relative);
    const std::size_t scheme = base.find("://");
    if (scheme == std::string::npos)
        return std::string(relative);
    if (relative.starts_with("//"))
        return base.substr(0, scheme + 1) + std::string(relative);
    const std::size_t pathStart = base.find('/', scheme + 3);
    const std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    if (relative.starts_with('/'))
        return origin + std::string(relative);
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + std::string(relative);
}

bool IsHlsAddress(const std::string& address) {
    std::string path = address.substr(0, address.find_first_of("?#"));
    return lowerAscii(path).ends_with(".m3u8");
}

std::optional<std::string> VideoFileName(const std::string& caption, int width, const std::string& extension) {
    if (caption.empty() || caption.size() > 9 ||
        !std::all_of(caption.begin(), caption.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string number = std::to_string(std::stol(caption));
    if (static_cast<int>(number.size()) < width)
        number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    return number + "-视频" + extension;
}

void FetchVideoRow(const PictureRow& row, const std::string& folder, int width, PictureFetcher& fetcher,
                   const std::function<std::string(std::string_view head)>& extensionOf,
                   const std::function<std::string(std::string_view head)>& checkContent,
                   const std::function<void(const RowOutcome&)>& seen) {
    RowOutcome outcome;
    const std::optional<std::string> name = VideoFileName(row.caption, width, ".mp4");
    if (!name) {
        outcome.failure = "no file name for this row";
        seen(outcome);
        return;
    }
    PicturePartFile part(folder, *name);
    if (!part.open()) {
        outcome.failure = FileFailureText(part.error());
        outcome.writeError = part.error();
    } else if (fetchVideoInto(part, row, fetcher, outcome)) {
        SavePart(
            part, checkContent,
            [&](std::string_view head) {
                return *VideoFileName(row.caption, width, extensionOf ? extensionOf(head) : ".mp4");
            },
            outcome);
    }
    seen(outcome);
}

} // namespace vorla
