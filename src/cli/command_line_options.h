#pragma once

#include "batch_options.h"
#include "export_command.h"
#include "phone_job_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace vorla {

// The command line read and checked, before anything runs: the command and everything it works from, the
// window's settings file filling in what the options leave out.
struct CommandLine {
    enum class Command { None, List, Get, Convert, Export };
    Command command = Command::None;
    int exitCode = 0; // when None: 0 after --help or --version, 2 after a usage error (already printed)
    BatchOptions batch;
    std::vector<std::string> addresses; // as given on the line
    std::string inputFile;              // -i FILE ("-": standard input), read only when the command runs
    bool json = false;
    PhoneJobSettings convert;
    ExportRequest exportRequest;
};

// Reads the arguments; help, the version and usage errors are printed here. Reads no file but the window's
// settings, and changes nothing.
CommandLine ParseCommandLine(int argc, char** argv);

// The addresses on the line followed by those of the list file; nothing (and the error printed) when the file
// cannot be read or no address is given at all.
std::optional<std::vector<std::string>> BatchAddresses(const CommandLine& commandLine);

} // namespace vorla
