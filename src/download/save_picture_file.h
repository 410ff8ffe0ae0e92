#pragma once

#include <string>

namespace vorla {

// Writes bytes as folder/name, creating or replacing that file. The bytes go to a temporary name in the same
// folder first and are renamed into place only once complete, so an interrupted write never leaves part of a
// picture under the final name. Returns false, and leaves no temporary file, when anything fails.
bool SavePictureFile(const std::string& folder, const std::string& name, const std::string& bytes);

} // namespace vorla
