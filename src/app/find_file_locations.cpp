#include "find_file_locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorla {

namespace {

std::string toStd(const QString& text) {
    return QDir::toNativeSeparators(text).toStdString();
}

} // namespace

FileLocations FindFileLocations(const std::string& programFolder) {
    auto writable = [](const std::string& folder) { return QFileInfo(QString::fromStdString(folder)).isWritable(); };
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QFileInfo(pictures).isDir())
        pictures = QDir::homePath();
    UserFolders user{toStd(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)), toStd(pictures)};
    return ChooseFileLocations(programFolder, writable, user);
}

} // namespace vorla
