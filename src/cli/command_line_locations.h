#pragma once

#include "file_locations.h"

#include <string>

namespace vorla {

// The folder of the running program, ending with a separator.
std::string ProgramFolder();

// Where the window of the same installation keeps its Config.ini, found the way the window finds it: beside the
// program in a build folder; in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config, then "Vorla")
// for an installed copy.
FileLocations CommandLineFileLocations();

} // namespace vorla
