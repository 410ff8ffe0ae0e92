#pragma once

#include <QString>

namespace vorla {

// The current user's desktop folder: the XDG desktop folder when the user has configured one, else ~/Desktop
// when it exists; the empty text when neither is there. Read anew on every call.
QString ReadDesktopFolder();

} // namespace vorla
