#include "empty_folder_tree.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vorla {

namespace {

// The folder itself must be a real folder too: a link named like the download folder is not entered either.
bool isRealFolder(fs::path folder) {
    if (!folder.has_filename())
        folder = folder.parent_path(); // "a/b/" would resolve the link b
    std::error_code error;
    return fs::symlink_status(folder, error).type() == fs::file_type::directory;
}

} // namespace

void EmptyFolderTree(const std::string& folder) {
    if (!isRealFolder(folder))
        return;
    // An explicit list of folders still to visit instead of recursion: a deep tree cannot exhaust the stack.
    std::vector<fs::path> pending{fs::path(folder)};
    while (!pending.empty()) {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(current, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code statusError;
            const fs::file_type type = it->symlink_status(statusError).type();
            if (type == fs::file_type::directory)
                pending.push_back(it->path());
            else if (type == fs::file_type::regular || type == fs::file_type::symlink)
                fs::remove(it->path(), statusError);
        }
    }
}

} // namespace vorla
