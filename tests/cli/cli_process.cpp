#include "cli_process.h"

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace vorla::test {

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string joined(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : " ") + entry;
    return text;
}

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& arguments, const TransportTemplate& transport,
                       const std::filesystem::path& folder, const std::string& input)
    : m_out(folder / ".cli-out"), m_err(folder / ".cli-err") {
    // Everything the child needs is made before the fork: between fork and exec only async-signal-safe calls.
    std::vector<std::string> argv = {VORLA_CLI_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& argument : argv)
        argp.push_back(argument.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = {"VORLA_TEST_CONNECT_TO=" + joined(transport.connectTo),
                                    "VORLA_TEST_CA_FILE=" + transport.caInfo};
    // The test's own servers only: no proxy of the machine's is inherited (a test names its own).
    const auto proxyVariable = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text.starts_with("http_proxy=") || text.starts_with("https_proxy=") || text.starts_with("all_proxy=") ||
               text.starts_with("no_proxy=");
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("VORLA_TEST_") && !proxyVariable(text))
            env.push_back(text);
    }

    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::filesystem::path inputFile = folder / ".cli-in";
    std::ofstream(inputFile, std::ios::binary) << input;
    const std::string folderText = folder.string();
    const int in = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0 || err < 0)
        throw std::runtime_error("cannot open the child's files");
    m_pid = ::fork();
    if (m_pid == 0) {
        if (::chdir(folderText.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    ::close(err);
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

CliProcess::~CliProcess() {
    if (m_code < 0 && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

int CliProcess::wait() {
    if (m_code >= 0)
        return m_code;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_code;
}

void CliProcess::signal(int number) {
    ::kill(m_pid, number);
}

std::string CliProcess::out() const {
    return readAll(m_out);
}

std::string CliProcess::err() const {
    return readAll(m_err);
}

} // namespace vorla::test
