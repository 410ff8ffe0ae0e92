#pragma once

#include <string>

namespace vorla {

// Deletes every regular file and every symbolic link (the link itself) in the folder and in its subfolders, and
// keeps every folder. A link is never followed into another folder; other kinds of entries (pipes, sockets,
// devices) are left alone; a deletion that fails is passed over. Nothing happens when the folder is missing or is
// itself a link.
void EmptyFolderTree(const std::string& folder);

} // namespace vorla
