#include "file_locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace vorla {

namespace {

// The desktop file an install step puts beside the program's bin folder.
constexpr const char* kInstalledDesktopFile = "../share/applications/vorla.desktop";

std::string withSeparator(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string toStd(const QString& text) {
    return QDir::toNativeSeparators(text).toStdString();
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

FileLocations FindFileLocations(const std::string& programFolder) {
    auto writable = [](const std::string& folder) { return QFileInfo(QString::fromStdString(folder)).isWritable(); };
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QFileInfo(pictures).isDir())
        pictures = QDir::homePath();
    UserFolders user{toStd(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)), toStd(pictures)};
    return ChooseFileLocations(programFolder, writable, user);
}

} // namespace vorla
