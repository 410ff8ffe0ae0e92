#include "file_locations.h"

#include <filesystem>

namespace vorla {

namespace {

// The desktop file an install step puts beside the program's bin folder.
constexpr const char* kInstalledDesktopFile = "../share/applications/vorla.desktop";

std::string withSeparator(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

bool IsInstalledCopy(const std::string& programFolder, const FolderWritable& writable) {
    std::error_code error;
    const auto desktopFile = std::filesystem::u8path(programFolder) / kInstalledDesktopFile;
    return !writable(programFolder) || std::filesystem::is_regular_file(desktopFile, error);
}

FileLocations ChooseFileLocations(const std::string& programFolder, const FolderWritable& writable,
                                  const UserFolders& user) {
    if (!IsInstalledCopy(programFolder, writable))
        return FileLocations::beside(programFolder);
    return {withSeparator(user.config), withSeparator(user.pictures)};
}

} // namespace vorla
