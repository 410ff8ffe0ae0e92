// vorla-browser-host: the native-messaging host of the browser companion. The browser starts it for the
// extension and talks to it over standard input and output in length-prefixed frames. Each message is checked
// (size, JSON, a product page of a supported site); a page goes to the running window (started when none
// runs), a batch to the command line's get path. The host runs nothing a message names, and writes nothing
// itself: what is written is written by the jobs.
// Run by a user: --manifest chromium|firefox [PATH] prints the host manifest for the host at PATH (default:
// this program); --register writes the manifests into the user's browser folders.
#include "browser_host.h"
#include "host_manifests.h"
#include "http_library.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include <unistd.h>

namespace {

std::filesystem::path thisProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

// Answers a user's option; -1: none was given, serve the browser.
int answerOption(int argc, char** argv) {
    if (argc < 2)
        return -1;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::printf("vorla-browser-host %s\n", VORLA_VERSION);
        return 0;
    }
    if (option == "--manifest" && argc >= 3) {
        const std::string_view kind = argv[2];
        if (kind != "chromium" && kind != "firefox")
            return 2;
        const std::filesystem::path path = argc >= 4 ? std::filesystem::path(argv[3]) : thisProgram();
        const std::string manifest =
            vorla::HostManifest(kind == "firefox" ? vorla::BrowserKind::Firefox : vorla::BrowserKind::Chromium, path);
        std::fputs(manifest.c_str(), stdout);
        return 0;
    }
    if (option == "--register") {
        for (const std::filesystem::path& file : vorla::RegisterForUser(thisProgram()))
            std::printf("%s\n", file.c_str());
        return 0;
    }
    // Anything else is what a browser passes: the extension's origin, a parent window.
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int answered = answerOption(argc, argv); answered >= 0)
        return answered;
    std::signal(SIGPIPE, SIG_IGN);
    if (!vorla::initHttp())
        return 1;
    const int code = vorla::ServeBrowser(STDIN_FILENO, STDOUT_FILENO);
    vorla::shutdownHttp();
    return code;
}
