#include "download_pictures.h"

#include "picture_file_name.h"
#include "save_picture_file.h"

#include <exception>
#include <memory>

namespace vorla {

namespace {

std::string failureText(const HttpFailure& failure) {
    return failure.kind == HttpFailure::Kind::Http ? "HTTP " + std::to_string(failure.status) : failure.message;
}

// The row's file name, its extension chosen by the request once the bytes are in.
std::string nameWithExtension(const std::string& name, const PictureRow& row, const DownloadRequest& request,
                              const std::string& bytes) {
    if (!request.extensionOf)
        return name;
    const std::size_t stem = name.size() - PictureFileExtension(row.address).size();
    return name.substr(0, stem) + request.extensionOf(row.address, bytes);
}

// Fetches and saves one picture; the buffer is the job's one reply buffer and is left empty.
RowOutcome fetchAndSave(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                        std::string& buffer, DownloadPort& port) {
    RowOutcome outcome;
    try {
        const auto name = DownloadFileName(row.caption, row.kind, row.address, width);
        // Only a complete reply with a success status and at least one byte becomes a file.
        if (!name) {
            outcome.failure = "no file name for this row";
        } else if (!fetcher) {
            outcome.failure = "no HTTP client";
        } else if (auto got = fetcher->get(row.address, buffer); !got) {
            outcome.failure = failureText(got.error());
        } else if (buffer.empty()) {
            outcome.failure = "empty reply";
        } else {
            outcome.fileName = nameWithExtension(*name, row, request, buffer);
            outcome.saved = SavePictureFile(request.folder, outcome.fileName, buffer);
            if (outcome.saved)
                outcome.bytes = buffer;
            else
                outcome.failure = "the file could not be written";
        }
    } catch (const PortClosed&) {
        throw;
    } catch (const std::exception& error) {
        outcome = RowOutcome{};
        outcome.failure = error.what();
    } catch (...) {
        outcome = RowOutcome{};
        outcome.failure = "unexpected failure";
    }
    port.recordRow(row.id, outcome);
    buffer.clear();
    return outcome;
}

std::unique_ptr<PictureFetcher> makeFetcherOrNone(const PictureFetcherFactory& makeFetcher) {
    try {
        return makeFetcher ? makeFetcher() : nullptr;
    } catch (...) {
        return nullptr; // every request of the job then fails
    }
}

// Returns the number of rows that failed.
int runRows(const DownloadRequest& request, DownloadPort& port, const PictureFetcherFactory& makeFetcher) {
    const std::unique_ptr<PictureFetcher> fetcher = makeFetcherOrNone(makeFetcher);
    const int width = DecimalDigits(request.rows.size());
    std::string buffer;
    int failed = 0;
    for (const PictureRow& row : request.rows) {
        if (row.kind == PictureKind::ProductVideo) {
            port.setRowStatus(row.id, kStatusVideo);
            continue;
        }
        if (!port.rowExists(row.id))
            continue;
        port.showStatus("正在下载第 " + row.caption + " 张原图");
        const bool saved = fetchAndSave(row, request, width, fetcher.get(), buffer, port).saved;
        port.setRowStatus(row.id, saved ? kStatusSaved : kStatusFailed);
        failed += saved ? 0 : 1;
    }
    return failed;
}

// The completion text, followed by the number of failed rows when there are any.
void finish(const DownloadRequest& request, DownloadPort& port, int failed) {
    port.showStatus(std::string(kDownloadFinishedText) +
                    (failed > 0 ? "（" + std::to_string(failed) + " 张失败）" : std::string()));
    port.setDownloadEnabled(true);
    if (port.readOpenFolderOption())
        port.openFolder(request.folder);
}

} // namespace

void DownloadPictures(const DownloadRequest& request, DownloadPort& port, const PictureFetcherFactory& makeFetcher) {
    try {
        finish(request, port, runRows(request, port, makeFetcher));
    } catch (const PortClosed&) {
        // The window is gone: nobody is left to tell.
    } catch (...) {
        // Anything else still ends the job the normal way, so the download button comes back.
        try {
            finish(request, port, 0);
        } catch (...) {
        }
    }
}

} // namespace vorla
