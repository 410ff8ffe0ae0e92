#include "message_frames.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace vorla {

namespace {

constexpr std::size_t kLengthSize = sizeof(std::uint32_t);

std::uint32_t lengthOf(const char* bytes) {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes, kLengthSize);
    return length;
}

} // namespace

bool ReadAll(int fd, char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, data, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

FrameResult ReadFrame(int fd, std::size_t largest) {
    char head[kLengthSize];
    ssize_t got = 0;
    do {
        got = ::read(fd, head, 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return FrameError::End;
    if (!ReadAll(fd, head + 1, kLengthSize - 1))
        return FrameError::Cut;
    const std::uint32_t length = lengthOf(head);
    if (length > largest)
        return FrameError::TooLarge;
    std::string body(length, '\0');
    if (!ReadAll(fd, body.data(), length))
        return FrameError::Cut;
    return body;
}

FrameResult ReadFrame(std::string_view bytes, std::size_t largest, std::size_t& used) {
    used = 0;
    if (bytes.empty())
        return FrameError::End;
    if (bytes.size() < kLengthSize)
        return FrameError::Cut;
    const std::uint32_t length = lengthOf(bytes.data());
    if (length > largest)
        return FrameError::TooLarge;
    if (bytes.size() - kLengthSize < length)
        return FrameError::Cut;
    used = kLengthSize + length;
    return std::string(bytes.substr(kLengthSize, length));
}

bool WriteFrame(int fd, std::string_view body) {
    if (body.size() > UINT32_MAX)
        return false;
    const auto length = static_cast<std::uint32_t>(body.size());
    char head[kLengthSize];
    std::memcpy(head, &length, kLengthSize);
    return WriteAll(fd, head, kLengthSize) && WriteAll(fd, body.data(), body.size());
}

} // namespace vorla
