#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vorla {

// A JPEG file that libjpeg could not decode; what() gives libjpeg's reason.
class JpegDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The width and height a JPEG file's header states, read by libjpeg without decoding anything (no metadata is
// parsed); nothing when the bytes hold no JPEG header.
std::optional<std::pair<int, int>> ReadJpegSize(std::string_view bytes);

// The rows of a grey or colour JPEG file, decoded by libjpeg on the calling thread in order from the top, as 8-bit
// grey (one band) or RGB (three bands): no orientation, no colour profile applied. Usage: Open, then read every row
// with readRows. Damaged data that libjpeg can get past decodes as it can, as any viewer shows it.
class JpegRows {
public:
    // The file's rows, or nothing when it is no JPEG file that libjpeg reads as grey or colour (CMYK, a damaged
    // header, another format): such files go to the imaging library.
    static std::unique_ptr<JpegRows> Open(const std::string& path);
    ~JpegRows();
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    int width() const;
    int height() const;
    int bands() const;
    // Decodes the next `count` rows into rows[0 .. count), width() * bands() bytes each; JpegDecodeError when the
    // data cannot be decoded.
    void readRows(unsigned char* const* rows, int count);

    struct State; // libjpeg's decoder, its file and its error handler

private:
    explicit JpegRows(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vorla
