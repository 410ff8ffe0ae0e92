#include "command_line.h"

#include "command_line_options.h"
#include "convert_command.h"
#include "get_command.h"
#include "list_command.h"

namespace vorla {

int RunCommandLine(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.command == CommandLine::Command::None)
        return commandLine.exitCode;
    if (commandLine.command == CommandLine::Command::Convert)
        return RunConvertCommand(commandLine.convert, stdout);
    if (commandLine.command == CommandLine::Command::Export)
        return RunExportCommand(commandLine.exportRequest, stdout);
    const std::optional<std::vector<std::string>> addresses = BatchAddresses(commandLine);
    if (!addresses)
        return kExitUsage;
    if (commandLine.command == CommandLine::Command::List)
        return RunListCommand(*addresses, commandLine.batch, commandLine.json, stdout);
    auto progress = Progress::make(Progress::styleFor(stdout, commandLine.json), stdout);
    return RunGetCommand(*addresses, commandLine.batch, *progress);
}

} // namespace vorla
