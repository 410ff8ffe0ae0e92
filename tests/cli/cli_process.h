#pragma once

#include "transport_template.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorla::test {

// vorla-cli run as a child process in a working folder, its output kept in files there, its transport pointed at
// the local test servers through the test-only environment variables.
// Usage:
//   CliProcess cli({"get", address}, web.transport(), folder);
//   int code = cli.wait(); cli.out();
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& arguments, const TransportTemplate& transport,
               const std::filesystem::path& folder, const std::string& input = "");
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The exit code; 128 + the signal's number when a signal ended it.
    int wait();
    void signal(int number);
    std::string out() const;
    std::string err() const;

private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
    int m_code = -1;
};

} // namespace vorla::test
