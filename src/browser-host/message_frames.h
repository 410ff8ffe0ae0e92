#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vorla {

// Native messaging frames: a 32-bit length in the machine's byte order, then that many bytes of UTF-8 JSON.
// The window's channel carries page messages in the same frames.
enum class FrameError {
    End,      // the stream ended before a frame began: the peer is done
    TooLarge, // the length is past the limit; the body is not read
    Cut,      // the stream ended inside a frame
};

using FrameResult = std::variant<std::string, FrameError>;

// Reads one frame from a file descriptor, refusing a length past `largest` before reading its body.
FrameResult ReadFrame(int fd, std::size_t largest);
// The same from bytes in memory (the fuzz target's entry); `used` receives how many bytes the frame took.
FrameResult ReadFrame(std::string_view bytes, std::size_t largest, std::size_t& used);

// Writes one frame; false when the descriptor would not take all of it.
bool WriteFrame(int fd, std::string_view body);
// Reads and writes exactly n bytes, going on after interruptions and short transfers.
bool ReadAll(int fd, char* data, std::size_t n);
bool WriteAll(int fd, const char* data, std::size_t n);

} // namespace vorla
