#include "folder_files.h"

#include "phone_panel.h"
#include "utf8_path.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace vorla {

namespace fs = std::filesystem;

namespace {

void listInto(const std::string& folder, std::set<fs::path>& seen, std::vector<std::string>& files) {
    std::error_code error;
    const fs::path real = fs::canonical(pathFromUtf8(folder), error);
    if (error || !seen.insert(real).second) {
        return;
    }
    for (fs::directory_iterator it(pathFromUtf8(folder), error), end; !error && it != end; it.increment(error)) {
        const std::string path = folder + utf8FromPath(it->path().filename());
        std::error_code typeError;
        if (fs::is_directory(it->path(), typeError)) {
            listInto(path + "/", seen, files);
        } else {
            files.push_back(path);
        }
    }
}

} // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder) {
    std::string root = trimPanelText(folder);
    if (!root.ends_with('/')) {
        root += '/';
    }
    std::vector<std::string> files;
    std::set<fs::path> seen;
    std::error_code error;
    if (fs::is_directory(pathFromUtf8(root), error)) {
        listInto(root, seen, files);
    }
    return files;
}

} // namespace vorla
