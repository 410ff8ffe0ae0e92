#include "window_channel.h"

#include "message_frames.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace vorla {

namespace {

constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kRetryStep = std::chrono::milliseconds(50);

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool ownedFolder(const char* folder) {
    struct stat info {};
    return folder != nullptr && *folder != '\0' && ::stat(folder, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

int connectToWindow() {
    const std::string path = WindowChannelPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::filesystem::path windowProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "vorla";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return VORLA_INSTALLED_WINDOW;
}

} // namespace

std::string WindowChannelPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = ownedFolder(runtime) ? std::string(runtime) : temporaryFolder();
    return folder + "/HalvekMutex-" + std::to_string(::geteuid());
}

bool StartWindow() {
    const std::string program = windowProgram().string();
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    // Standard input and output are the browser's message pipes: the window must not hold them.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

std::optional<std::string> HandPageToWindow(const BrowserPage& page, std::chrono::seconds wait) {
    int fd = connectToWindow();
    if (fd < 0) {
        if (!StartWindow())
            return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + kStartWait;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetryStep);
            fd = connectToWindow();
        }
        if (fd < 0)
            return std::nullopt;
    }
    const Descriptor socket(fd);
    const timeval timeout{.tv_sec = static_cast<time_t>(wait.count()), .tv_usec = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    const char command = kPageCommand;
    if (!WriteAll(fd, &command, 1) || !WriteFrame(fd, PageMessage(page)))
        return std::nullopt;
    FrameResult answer = ReadFrame(fd, kLargestBrowserMessage);
    if (std::string* text = std::get_if<std::string>(&answer))
        return std::move(*text);
    return std::nullopt;
}

} // namespace vorla
