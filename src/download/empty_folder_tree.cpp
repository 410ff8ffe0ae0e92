#include "empty_folder_tree.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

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

// A file the user may not write is read-only: it stays, as do links (their targets are never touched either).
bool isReadOnly(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::perms perms = entry.symlink_status(error).permissions();
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return error || (perms & anyWrite) == fs::perms::none || ::access(entry.path().c_str(), W_OK) != 0;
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
            else if (type == fs::file_type::regular && !isReadOnly(*it))
                fs::remove(it->path(), statusError);
        }
    }
}

} // namespace vorla
