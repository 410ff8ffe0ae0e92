#include "save_picture_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vorla {

namespace {

bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the file anew: O_EXCL refuses whatever already sits under the name, a link included, so the bytes
// never go anywhere but into a fresh file inside the folder.
bool writeNewFile(const std::string& path, const std::string& bytes) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

} // namespace

bool SavePictureFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    // File names of downloads start with a digit, so a leading "." keeps the temporary name apart from them.
    const std::string target = folder + "/" + name;
    const std::string temporary = folder + "/." + name + ".part";
    if (writeNewFile(temporary, bytes) && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace vorla
