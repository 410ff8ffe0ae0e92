#pragma once

#include "file_locations.h"

#include <string>

namespace vorla {

// The folder of the running program, ending with a separator.
std::string ProgramFolder();

// The folder of the window's program that belongs with a command line in programFolder: in a build folder the
// window's own (".../src/app/" beside ".../src/cli/", when the window was built there); the same folder otherwise.
std::string WindowProgramFolder(const std::string& programFolder);

// Where the window of the same installation keeps its Config.ini, found the way the window finds it: beside the
// program in a build folder; in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config, then "Vorla")
// for an installed copy.
FileLocations CommandLineFileLocations();

} // namespace vorla
