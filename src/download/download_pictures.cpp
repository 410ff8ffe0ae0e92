#include "download_pictures.h"

#include "picture_file_name.h"
#include "picture_part_file.h"

#include <memory>

namespace vorla {

namespace {

// Fetches one picture straight into its part file, which becomes the picture only once the reply is complete.
bool fetchAndSave(const PictureRow& row, const std::string& folder, int width, PictureFetcher* fetcher) {
    try {
        const auto name = DownloadFileName(row.caption, row.kind, row.address, width);
        if (!fetcher || !name)
            return false;
        PicturePartFile part(folder, *name);
        // Only a complete reply with a success status and at least one byte becomes a file.
        return part.open() && !fetcher->get(row.address, part) && part.size() > 0 && part.commit();
    } catch (...) {
        return false;
    }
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
    int failed = 0;
    for (const PictureRow& row : request.rows) {
        if (row.kind == PictureKind::ProductVideo) {
            port.setRowStatus(row.id, kStatusVideo);
            continue;
        }
        if (!port.rowExists(row.id))
            continue;
        port.showStatus("正在下载第 " + row.caption + " 张原图");
        const bool saved = fetchAndSave(row, request.folder, width, fetcher.get());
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
