#pragma once

#include "download_pictures.h"
#include "download_start_port.h"
#include "picture_list.h"

#include <optional>
#include <string>

namespace vorla {

inline constexpr const char* kSaveFolderMissingText = "下载保存文件夹不存在，请按F1重新设置文件夹！";
inline constexpr const char* kEmptyListText = "图片地址列表为空";

// Sets every row's status back to "-", first to last.
void ResetDownloadStatus(PictureList& list);

// The download button's checks and preparation, on the user-interface thread: checks the save folder (message
// box when it is missing) and the list (status text when it is empty), empties or creates DownloadFolder, resets
// the statuses and disables the button. Returns the job's request over the rows present now, for the caller to
// run DownloadPictures with (which enables the button as it ends); nothing when the download is refused. The
// window shows the list's statuses anew after this returns.
std::optional<DownloadRequest> StartDownload(const std::string& saveFolder, PictureList& list,
                                             DownloadStartPort& window);

} // namespace vorla
