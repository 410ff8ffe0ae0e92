#pragma once

#include "file_locations.h"

#include <string>

namespace vorla {

// The running program's locations: its folder's write permission, QStandardPaths' AppConfigLocation and the
// pictures folder (the home folder when there is none). Needs the application's name set.
FileLocations FindFileLocations(const std::string& programFolder);

} // namespace vorla
