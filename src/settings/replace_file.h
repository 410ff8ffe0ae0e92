#pragma once

#include <string>
#include <string_view>

namespace vorla {

// Puts bytes into the file at path whole or not at all: they go to a new file of a name of its own beside it,
// which is renamed into place once every byte is written and on the disk. On any failure (a full disk, a size
// limit, a folder that cannot be written) the new file is removed and the old one stays as it was. The file keeps
// the permissions it had; a link is replaced in the folder it points into, so the link stays.
// Returns false on failure (errno tells why).
bool ReplaceFile(const std::string& path, std::string_view bytes);

// Writes every byte to the open file, going on after a write cut short or interrupted. False on failure (errno
// tells why).
bool WriteWhole(int fd, std::string_view bytes);

} // namespace vorla
