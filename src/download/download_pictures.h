#pragma once

#include "download_port.h"
#include "picture_fetcher.h"
#include "picture_list.h"
#include "video_download.h"

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// What a download works from, fixed when it starts: the job's own copy of DownloadFolder and the rows that were
// in the picture list then, in list order (identity, caption, address and kind are used).
struct DownloadRequest {
    std::string folder;
    std::vector<PictureRow> rows;
    // The extension of a saved picture, with its dot, from its address and its first bytes. Unset (the window): the
    // address's own extension, PictureFileExtension.
    std::function<std::string(const std::string& address, std::string_view head)> extensionOf = nullptr;
    // Why the first bytes are not to be kept, or empty when they are. Unset (the window): every reply is kept.
    std::function<std::string(std::string_view head)> checkContent = nullptr;
    // Digits of the file numbers; 0: those of the number of rows. A download of some of the list's rows gives the
    // list's own, so that its files are named as a download of the whole list names them.
    int numberWidth = 0;
    // Video rows are saved (FetchVideoRow: an MP4, or an HLS playlist's segments joined) instead of being passed over
    // with "...".
    bool saveVideos = false;
};

// Fetches one row's picture with the fetcher straight into its part file in the request's folder and saves it
// under its name (its number padded to `width` digits, its kind suffix, its extension), then hands what became of
// it to `seen` (the outcome's head is valid during that call). Lets no exception out but those of `seen`.
// `fetcher` may be null: the row then fails. Safe on several threads at once for rows of different numbers.
void FetchPictureRow(const PictureRow& row, const DownloadRequest& request, int width, PictureFetcher* fetcher,
                     const std::function<void(const RowOutcome&)>& seen);

// The download job: fetches every row of the request one after the other with one fetcher, saves each picture
// into the folder and marks the row "√", "×" or (video rows, never fetched) "...". A row that has left the list
// before its turn is passed over. Returns how it ended, for the front end to word (the window: "图片下载完毕！",
// its button, its folder). Runs on the calling thread and lets no exception out; a closed port or the stop ends it
// at the next row, every finished picture whole and no part file left.
DownloadResult DownloadPictures(const DownloadRequest& request, DownloadPort& port,
                                const PictureFetcherFactory& makeFetcher, std::stop_token stop = {});

} // namespace vorla
