// The command line's options: any arguments are read into a command whose values are in range, or refused as
// a usage error (exit code 2), or answered with help; nothing runs and nothing is written.
#include "command_line_options.h"
#include "fuzz_input.h"
#include "phone_panel.h"

#include <iostream>
#include <vector>

using namespace vorla;

namespace {

constexpr std::size_t kMaxArguments = 24;

void requireInRange(const CommandLine& line) {
    if (line.command == CommandLine::Command::None) {
        fuzz::require(line.exitCode == 0 || line.exitCode == 2, "exit code of a usage error");
        return;
    }
    if (line.command == CommandLine::Command::Convert) {
        const std::optional<int> width = parsePanelInteger(line.convert.widthText);
        fuzz::require(line.convert.quality >= 0 && line.convert.quality <= 100, "quality out of range");
        fuzz::require(!width || (*width >= 1 && *width <= kPhoneMaxWidth) || line.convert.widthText.empty(),
                      "width out of range");
        return;
    }
    const BatchOptions& options = line.batch;
    fuzz::require(options.connections >= 1 && options.connections <= 16, "connections out of range");
    fuzz::require(options.delay.count() >= 0 && options.blockedDelay.count() >= 0 && options.retryWait.count() >= 0,
                  "negative pause");
    if (options.phone) {
        const std::optional<int> width = parsePanelInteger(options.phone->widthText);
        fuzz::require(width && *width >= 1 && *width <= kPhoneMaxWidth, "phone width out of range");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Help and usage texts go nowhere.
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::vector<std::string> arguments = {"vorla-cli"};
    while (!input.rest().empty() && arguments.size() < kMaxArguments)
        arguments.emplace_back(input.part('\0'));
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    requireInRange(ParseCommandLine(static_cast<int>(arguments.size()), argv.data()));
    return 0;
}
