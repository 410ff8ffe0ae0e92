#pragma once

#include <string>

namespace vorla {

// The folder of the running program, ending with a separator: where the window keeps its Config.ini.
std::string ProgramFolder();

} // namespace vorla
