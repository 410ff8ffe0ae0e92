#pragma once

#include <string>
#include <vector>

namespace vorla {

// Full paths (UTF-8) of all files in a folder and its subfolders, depth first in the order the file system
// gives them: a subfolder's files stand where the subfolder was met. Hidden entries are included and links to
// folders are followed, but every real folder is listed once, so a link back up the tree cannot make the walk
// endless. Empty when the folder (trimmed) does not exist. A folder that cannot be read adds nothing.
std::vector<std::string> ListFolderFiles(const std::string& folder);

} // namespace vorla
