#pragma once

#include "download_port.h"
#include "window_port.h"
#include "window_texts.h"

namespace vorla {

// The download job's way to the window, and the window in which its ending is shown.
class DownloadWindowPort : public DownloadPort, public DownloadWindow, public WindowPort {
public:
    // folder: where the job saves, so that the window knows each saved picture's file.
    // clears: the list's clearCount() when the download starts.
    DownloadWindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window, std::string folder, int clears)
        : WindowPort(std::move(bridge), window), m_folder(std::move(folder)), m_clears(clears) {}
    bool rowExists(RowId id) override;
    bool setRowStatus(RowId id, const std::string& status) override;
    void pictureStarted(const PictureRow& row) override;
    bool readOpenFolderOption() override;
    void showStatus(const std::string& text) override;
    void setDownloadEnabled(bool enabled) override;
    void openFolder(const std::string& folder) override;
    // A row not saved keeps its reason, which its "×" shows when the pointer rests on it.
    void recordRow(RowId id, const RowOutcome& outcome) override;
    void progressed(int done, int total) override { reportProgress(done, total); }
    bool listClearedSinceStart() override;

private:
    std::string m_folder;
    int m_clears;
};

} // namespace vorla
