#pragma once

#include "http_client.h"
#include "picture_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// What became of one fetched row, for a front end that keeps its own record of every picture. The window keeps
// the reason of a row not saved, for the hover text of its status mark.
struct RowOutcome {
    bool saved = false;
    std::string fileName;   // the name the picture was saved under, when saved
    std::uint64_t size = 0; // the saved picture's length in bytes
    std::string_view head;  // the saved picture's first bytes (PicturePartFile::kHeadSize); valid during the call only
    std::string failure;    // why nothing was saved, when not saved
    // The kind of failure, for a front end that reports it: the HTTP status of a failed reply (0: none), the
    // fetch's own failure, and the system's error number when the file could not be written (0: none).
    long httpStatus = 0;
    std::optional<HttpFailure> fetchFailure;
    int writeError = 0;
    bool refusedContent = false; // the request's content check refused the bytes
};

// The window as a running download job sees it. Calls that return void are handed over without waiting; calls
// that return a value wait for the user-interface thread. All of them keep the order the job made them in. A port
// whose window is gone drops void calls and throws PortClosed from the waiting ones.
//
// While a download runs the download button stays disabled: the job calls setDownloadEnabled(true) as its last
// call but one (only openFolder may follow), and the window keeps the button disabled until that call arrives.
class DownloadPort {
public:
    virtual ~DownloadPort() = default;

    // True while the row with this identity is still in the picture list.
    virtual bool rowExists(RowId id) = 0;
    // Sets the row's status mark when the row still exists; returns whether it did.
    virtual bool setRowStatus(RowId id, const std::string& status) = 0;
    // Whether DownLstCheckBox ("下载完后自动打开文件夹") is ticked now.
    virtual bool readOpenFolderOption() = 0;

    // Status line text, without the leading blank or the time (the window adds them).
    virtual void showStatus(const std::string& text) = 0;
    virtual void setDownloadEnabled(bool enabled) = 0;
    // Opens the folder in the desktop's file manager.
    virtual void openFolder(const std::string& folder) = 0;
    // Once per fetched row, just before its status mark.
    virtual void recordRow(RowId /*id*/, const RowOutcome& /*outcome*/) {}
};

} // namespace vorla
