#include "download_pictures.h"

#include "picture_file_name.h"
#include "picture_part_file.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>

namespace vorla {

namespace {

std::string failureText(const HttpFailure& failure) {
    return failure.kind == HttpFailure::Kind::Http ? "HTTP " + std::to_string(failure.status) : failure.message;
}

// The row's file name, its extension chosen by the request once the first bytes are in.
std::string nameWithExtension(const std::string& name, const PictureRow& row, const DownloadRequest& request,
                              std::string_view head) {
    if (!request.extensionOf)
        return name;
    const std::size_t stem = name.size() - PictureFileExtension(row.address).size();
    return name.substr(0, stem) + request.extensionOf(row.address, head);
}

// Fetches one picture straight into its part file, which becomes the picture only once the reply is complete
// with a success status and at least one byte.
void fetchInto(PicturePartFile& part, const std::string& name, const PictureRow& row, const DownloadRequest& request,
               PictureFetcher& fetcher, RowOutcome& outcome) {
    if (!part.open()) {
        outcome.failure = FileFailureText(part.error());
        outcome.writeError = part.error();
    } else if (auto got = fetcher.get(row.address, part); !got) {
        outcome.failure = part.error() != 0 ? "the file could not be written" : failureText(got.error());
        outcome.writeError = part.error();
        outcome.fetchFailure = got.error();
        outcome.httpStatus = got.error().kind == HttpFailure::Kind::Http ? got.error().status : 0;
    } else {
        SavePart(
            part, request.checkContent,
            [&](std::string_view head) { return nameWithExtension(name, row, request, head); }, outcome);
    }
}

// One row into its part file, which the caller keeps until it has seen the outcome's first bytes.
RowOutcome fetchRow(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                    std::optional<PicturePartFile>& part) {
    RowOutcome outcome;
    try {
        const auto name = DownloadFileName(row.caption, row.kind, row.address, width);
        if (!name) {
            outcome.failure = "no file name for this row";
        } else if (!fetcher) {
            outcome.failure = "no HTTP client";
        } else {
            part.emplace(request.folder, *name);
            fetchInto(*part, *name, row, request, *fetcher, outcome);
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
    return outcome;
}

// Fetches and saves one picture and tells the port what became of it.
bool fetchAndSave(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                  DownloadPort& port) {
    std::optional<PicturePartFile> part; // lives until the port has seen the picture's first bytes
    const RowOutcome outcome = fetchRow(row, request, width, fetcher, part);
    port.recordRow(row.id, outcome);
    return outcome.saved;
}

// Saves the video row as its file and tells the port what became of it.
bool fetchVideo(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                DownloadPort& port) {
    if (!fetcher) {
        RowOutcome outcome;
        outcome.failure = "no HTTP client";
        port.recordRow(row.id, outcome);
        return false;
    }
    std::function<std::string(std::string_view)> extensionOf;
    if (request.extensionOf)
        extensionOf = [&](std::string_view head) { return request.extensionOf(row.address, head); };
    bool saved = false;
    FetchVideoRow(row, request.folder, width, *fetcher, extensionOf, request.checkContent,
                  [&](const RowOutcome& outcome) {
                      saved = outcome.saved;
                      port.recordRow(row.id, outcome);
                  });
    return saved;
}

std::unique_ptr<PictureFetcher> makeFetcherOrNone(const PictureFetcherFactory& makeFetcher) {
    try {
        return makeFetcher ? makeFetcher() : nullptr;
    } catch (...) {
        return nullptr; // every request of the job then fails
    }
}

void runRow(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
            DownloadPort& port, const std::stop_token& stop, DownloadResult& result) {
    const bool video = row.kind == PictureKind::ProductVideo;
    if (video && !request.saveVideos) {
        port.setRowStatus(row.id, kStatusVideo);
        return;
    }
    if (!port.rowExists(row.id)) {
        ++result.passedOver;
        return;
    }
    port.pictureStarted(row);
    const bool saved =
        video ? fetchVideo(row, request, width, fetcher, port) : fetchAndSave(row, request, width, fetcher, port);
    if (!saved && stop.stop_requested())
        return; // cut off by the stop: not a failure of the picture, which stays "-"
    port.setRowStatus(row.id, saved ? kStatusSaved : kStatusFailed);
    result.failed += saved ? 0 : 1;
}

void runRows(const DownloadRequest& request, DownloadPort& port, const PictureFetcherFactory& makeFetcher,
             const std::stop_token& stop, DownloadResult& result) {
    const std::unique_ptr<PictureFetcher> fetcher = makeFetcherOrNone(makeFetcher);
    if (fetcher)
        fetcher->setStop(stop); // a picture under way ends at once; its part file goes
    const int width = request.numberWidth > 0 ? request.numberWidth : DecimalDigits(request.rows.size());
    const int total = static_cast<int>(request.rows.size());
    int done = 0;
    port.progressed(done, total);
    for (const PictureRow& row : request.rows) {
        if (stop.stop_requested()) {
            result.stopped = true;
            return;
        }
        runRow(row, request, width, fetcher.get(), port, stop, result);
        port.progressed(++done, total);
    }
}

} // namespace

void FetchPictureRow(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                     const std::function<void(const RowOutcome&)>& seen) {
    std::optional<PicturePartFile> part;
    seen(fetchRow(row, request, width, fetcher, part));
}

DownloadResult DownloadPictures(const DownloadRequest& request, DownloadPort& port,
                                const PictureFetcherFactory& makeFetcher, std::stop_token stop) {
    DownloadResult result{.folder = request.folder};
    try {
        runRows(request, port, makeFetcher, stop, result);
    } catch (const PortClosed&) {
        // The window is gone: nobody is left to tell.
        result.stopped = true;
    } catch (...) {
        // Anything else still ends the job the normal way, so the download button comes back.
        result = DownloadResult{.folder = request.folder};
    }
    return result;
}

} // namespace vorla
