#include "browser_batch.h"

#include "browser_host.h"
#include "file_locations.h"
#include "message_frames.h"
#include "settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorla {

namespace {

using nlohmann::json;

// The descriptor on which the command line reads the cookies (--cookies /dev/fd/3).
constexpr int kCookiesDescriptor = 3;

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

std::filesystem::path commandLineProgram() {
    const std::filesystem::path beside = programFolder() / "vorla-cli";
    return ::access(beside.c_str(), X_OK) == 0 ? beside : std::filesystem::path(VORLA_INSTALLED_CLI);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

struct Child {
    pid_t pid = -1;
    int cookiesIn = -1; // we write the cookies here
    int eventsOut = -1; // the command line's JSON lines arrive here
};

// A folder of this batch alone, readable by the user only (mkdtemp makes it so): in the runtime folder, else the
// temporary one. Empty when none can be made.
std::filesystem::path privateFolder() {
    std::string base = environment("XDG_RUNTIME_DIR");
    if (base.empty() || ::access(base.c_str(), W_OK) != 0)
        base = environment("TMPDIR").empty() ? "/tmp" : environment("TMPDIR");
    std::string name = base + "/vorla-batch-XXXXXX";
    return ::mkdtemp(name.data()) != nullptr ? std::filesystem::path(name) : std::filesystem::path();
}

// The page as a page the browser saved, for the command line to read instead of fetching the product page: it
// names its address as a browser's save does and says it is UTF-8. False when it cannot be written.
bool writeShownPage(const std::filesystem::path& file, const std::string& address, const std::string& html) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char length[8];
    std::snprintf(length, sizeof length, "%04zu", address.size());
    const std::string head = "\xEF\xBB\xBF<!-- saved from url=(" + std::string(length) + ")" + address + " -->\n";
    const bool written = WriteAll(fd, head.data(), head.size()) && WriteAll(fd, html.data(), html.size());
    return ::close(fd) == 0 && written;
}

// What the command line is given for each product: the page the browser showed, where it came and could be
// written into the private folder, else the product's address.
std::vector<std::string> productsOf(const BrowserBatch& batch, const std::filesystem::path& pages) {
    std::vector<std::string> products;
    for (std::size_t n = 0; n < batch.addresses.size(); ++n) {
        const std::string& html = n < batch.pages.size() ? batch.pages[n] : std::string();
        const std::filesystem::path file = pages / (std::to_string(n + 1) + ".html");
        const bool shown = !pages.empty() && !html.empty() && writeShownPage(file, batch.addresses[n], html);
        products.push_back(shown ? file.string() : batch.addresses[n]);
    }
    return products;
}

Child startCommandLine(const std::vector<std::string>& products, const std::filesystem::path& folder) {
    int cookies[2];
    int events[2];
    if (::pipe2(cookies, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(events, O_CLOEXEC) != 0) {
        ::close(cookies[0]);
        ::close(cookies[1]);
        return {};
    }
    const std::string program = commandLineProgram().string();
    std::vector<std::string> words = {program, "get", "--json", "--cookies", "/dev/fd/3", "-o", folder.string(), "--"};
    words.insert(words.end(), products.begin(), products.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, events[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, cookies[0], kCookiesDescriptor);
    Child child;
    const int failed = ::posix_spawn(&child.pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(cookies[0]);
    ::close(events[1]);
    if (failed != 0) {
        ::close(cookies[1]);
        ::close(events[0]);
        return {};
    }
    child.cookiesIn = cookies[1];
    child.eventsOut = events[0];
    return child;
}

} // namespace

std::filesystem::path BatchFolder() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    auto writable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    const FileLocations locations =
        ChooseFileLocations(programFolder().string() + "/", writable, UserFolders{config + "/Vorla", home});
    return SettingsFile(locations).load().imageSaveDir;
}

std::string CookiesTxt(const std::vector<Cookie>& cookies) {
    std::string text;
    for (const Cookie& cookie : cookies)
        text += CookiesTxtLine(cookie) + "\n";
    return text;
}

json RunBrowserBatch(const BrowserBatch& batch, const std::function<void(const json&)>& onProgress) {
    const std::filesystem::path folder = BatchFolder();
    // The pages the browser showed stay only while the command line reads them.
    const std::filesystem::path pages = privateFolder();
    struct RemovedAtEnd {
        std::filesystem::path folder;
        ~RemovedAtEnd() {
            std::error_code error;
            if (!folder.empty())
                std::filesystem::remove_all(folder, error);
        }
    } removed{pages};
    Child child = startCommandLine(productsOf(batch, pages), folder);
    if (child.pid < 0)
        return {{"ok", false}, {"error", kBatchFailedText}};
    const std::string cookies = CookiesTxt(batch.cookies);
    WriteAll(child.cookiesIn, cookies.data(), cookies.size());
    ::close(child.cookiesIn);

    json answer = {{"ok", true}, {"folder", folder.string()}, {"refused", batch.refused}, {"products", json::array()}};
    std::unique_ptr<std::FILE, decltype(&std::fclose)> events(::fdopen(child.eventsOut, "r"), &std::fclose);
    int ended = 0;
    const int total = static_cast<int>(batch.addresses.size());
    char* line = nullptr;
    std::size_t capacity = 0;
    while (events && ::getline(&line, &capacity, events.get()) > 0) {
        const json event = json::parse(line, nullptr, false);
        if (!event.is_object())
            continue;
        const std::string kind = event.value("event", "");
        if (kind == "finished") {
            const json product = {{"address", event.value("address", "")},
                                  {"folder", event.value("folder", "")},
                                  {"outcome", event.value("outcome", "")},
                                  {"downloaded", event.value("downloaded", 0)}};
            answer["products"].push_back(product);
            json progress = product;
            progress["progress"] = ++ended;
            progress["of"] = total;
            onProgress(progress);
        } else if (kind == "summary") {
            for (const char* key : {"done", "blocked", "failed", "pictures"})
                answer[key] = event.value(key, 0);
        }
    }
    std::free(line);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return answer;
}

} // namespace vorla
