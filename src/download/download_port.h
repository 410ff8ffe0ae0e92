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

// The front end as a running download job sees it while it runs. Calls that return void are handed over without
// waiting; calls that return a value wait for the front end. All of them keep the order the job made them in. A
// port whose window is gone drops void calls and throws PortClosed from the waiting ones. How the job ended is its
// return value (DownloadResult), which the front end words itself.
class DownloadPort {
public:
    virtual ~DownloadPort() = default;

    // True while the row with this identity is still in the picture list.
    virtual bool rowExists(RowId id) = 0;
    // Sets the row's status mark when the row still exists; returns whether it did.
    virtual bool setRowStatus(RowId id, const std::string& status) = 0;
    // The row's picture is being fetched now.
    virtual void pictureStarted(const PictureRow& row) = 0;
    // Once per fetched row, just before its status mark; the window keeps a row's reason for its "×".
    virtual void recordRow(RowId /*id*/, const RowOutcome& /*outcome*/) {}
    // How far the job is: `done` of its `total` rows are behind it (0 before the first).
    virtual void progressed(int /*done*/, int /*total*/) {}
};

// How a download ended: the rows that failed, and whether it stopped before its last row (a stop that was asked
// for, or the window gone).
struct DownloadResult {
    std::string folder;
    int failed = 0;
    bool stopped = false;
    int passedOver = 0; // rows that had left the list before their turn
};

} // namespace vorla
