#pragma once

#include "download_pictures.h"
#include "picture_list.h"

#include <string>
#include <variant>

namespace vorla {

// Sets every row's status back to "-", first to last.
void ResetDownloadStatus(PictureList& list);

// Why the download button starts no download: the save folder is missing, or the list is empty.
enum class DownloadRefusal { SaveFolderMissing, EmptyList };

// The download button's checks and preparation, on the user-interface thread: checks the save folder and the
// list, empties or creates DownloadFolder and resets the statuses. Returns the job's request over the rows
// present now, for the caller to disable its button and run DownloadPictures with; or why the download is refused
// (nothing is touched then), for the caller to word. The window shows the list's statuses anew after this returns.
std::variant<DownloadRequest, DownloadRefusal> StartDownload(const std::string& saveFolder, PictureList& list);

} // namespace vorla
