#include "replace_file.h"

#include "utf8_path.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// A new file beside target, of a name no other writer uses: created exclusively, never through a link.
int createBeside(const std::filesystem::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string file = ".";
        file.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
        file.append("-").append(std::to_string(counter++)).append("-").append(std::to_string(random() % 100000));
        name = (target.parent_path() / file.append(".tmp")).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file the path names: a link's target, so that replacing it keeps the link.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target;
}

} // namespace

bool WriteWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = resolved(pathFromUtf8(path));
    std::string temporary;
    const int fd = createBeside(target, temporary);
    if (fd < 0)
        return false;
    struct stat old {};
    bool written = true;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        written = ::fchmod(fd, old.st_mode & 07777) == 0;
    written = written && WriteWhole(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    const int reason = errno;
    ::unlink(temporary.c_str());
    errno = reason;
    return false;
}

} // namespace vorla
