#include "window_channel.h"

#include "message_frames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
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

// The desktop the window goes to, named as the window's single-instance guard names it: the Wayland display in a
// Wayland session (unless Qt is told to use X), the X display otherwise, without the screen number; characters
// that do not belong in a file name become "_".
static std::string desktopName() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool wayland = session != nullptr && std::string_view(session) == "wayland" &&
                         (platform == nullptr || std::string_view(platform).starts_with("wayland"));
    const char* display = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    std::string name = display != nullptr ? display : "";
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon && dot + 1 < name.size() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
        name.find_first_not_of("0123456789", colon + 1) == dot)
        name.resize(dot);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '_' && c != '-')
            c = '_';
    return name;
}

std::string WindowChannelPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = ownedFolder(runtime) ? std::string(runtime) : temporaryFolder();
    std::string path = folder + "/HalvekMutex-" + std::to_string(::geteuid());
    if (const std::string desktop = desktopName(); !desktop.empty())
        path += "-" + desktop;
    return path;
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
