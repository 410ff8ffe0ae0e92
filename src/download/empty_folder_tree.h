#pragma once

#include <string>

namespace vorla {

// Deletes every regular file that the user may write in the folder and in its subfolders, and keeps every folder.
// Read-only files and links stay, and a link is never followed (its target is not touched); other kinds of entries
// (pipes, sockets, devices) are left alone; a deletion that fails is passed over. Nothing happens when the folder
// is missing or is itself a link.
void EmptyFolderTree(const std::string& folder);

} // namespace vorla
