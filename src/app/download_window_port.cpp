#include "download_window_port.h"

#include "download_folder.h"
#include "main_form.h"

#include <QCheckBox>

namespace vorla {

bool DownloadWindowPort::rowExists(RowId id) {
    return wait<bool>([id](TMainForm& w) { return w.pictureList().list().find(id) != nullptr; });
}

bool DownloadWindowPort::setRowStatus(RowId id, const std::string& status) {
    return wait<bool>([id, status](TMainForm& w) { return w.pictureList().setStatus(id, status); });
}

void DownloadWindowPort::pictureStarted(const PictureRow& row) {
    showStatus(DownloadingText(row));
}

bool DownloadWindowPort::readOpenFolderOption() {
    return wait<bool>([](TMainForm& w) { return w.DownLstCheckBox->isChecked(); });
}

void DownloadWindowPort::showStatus(const std::string& text) {
    post([text](TMainForm& w) { w.Dovrik(QString::fromStdString(text)); });
}

void DownloadWindowPort::setDownloadEnabled(bool enabled) {
    post([enabled](TMainForm& w) { w.downloadJobEnabled(enabled); });
}

void DownloadWindowPort::recordRow(RowId id, const RowOutcome& outcome) {
    if (outcome.saved) {
        post([id, file = m_folder + kPathSeparator + outcome.fileName](TMainForm& w) {
            w.pictureList().setSavedFile(id, file);
        });
        return;
    }
    post([id, reason = DownloadFailureText(outcome)](TMainForm& w) { w.pictureList().setFailure(id, reason); });
}

bool DownloadWindowPort::listClearedSinceStart() {
    return wait<bool>([clears = m_clears](TMainForm& w) { return w.pictureList().clearCount() != clears; });
}

void DownloadWindowPort::openFolder(const std::string& folder) {
    post([folder](TMainForm& w) { w.openFolder(QString::fromStdString(folder)); });
}

} // namespace vorla
