#pragma once

class QCoreApplication;

namespace vorla {

// Qt's own texts (the buttons of message boxes, the file dialogs, the context menus of text boxes) in the window's
// language, Chinese, from the translation Qt ships with (Debian: qt6-translations-l10n). False when it is
// missing: those texts then stay English.
bool InstallQtChineseTexts(QCoreApplication& app);

} // namespace vorla
