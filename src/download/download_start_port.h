#pragma once

#include <string>

namespace vorla {

// The window as the download button's handler sees it. StartDownload runs on the user-interface thread, so the
// window answers these calls directly, without handing them to its own event queue.
class DownloadStartPort {
public:
    virtual ~DownloadStartPort() = default;
    // Modal box with the caption "提示", the information icon and an OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;
    // Status line text, without the leading blank or the time (the window adds them).
    virtual void showStatus(const std::string& text) = 0;
    virtual void setDownloadEnabled(bool enabled) = 0;
};

} // namespace vorla
