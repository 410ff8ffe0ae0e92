#include "desktop_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorla {

QString ReadDesktopFolder() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Without a configured XDG desktop folder Qt answers ~/Desktop, which counts only when it is there.
    const bool fallback = path == QDir::homePath() + QStringLiteral("/Desktop");
    if (path.isEmpty() || (fallback && !QFileInfo(path).isDir()))
        return {};
    return path;
}

} // namespace vorla
