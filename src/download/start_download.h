#pragma once

#include "download_port.h"
#include "download_start_port.h"
#include "picture_fetcher.h"
#include "picture_list.h"

#include <memory>
#include <string>

namespace vorla {

inline constexpr const char* kSaveFolderMissingText = "下载保存文件夹不存在，请按F1重新设置文件夹！";
inline constexpr const char* kEmptyListText = "图片地址列表为空";

enum class DownloadStartResult { SaveFolderMissing, ListEmpty, Started };

// Sets every row's status back to "-", first to last.
void ResetDownloadStatus(PictureList& list);

// The download button's work, on the user-interface thread: checks the save folder (message box when it is
// missing) and the list (status text when it is empty), empties or creates DownloadFolder, resets the statuses,
// disables the button and starts DownloadPictures on a worker thread of its own over the rows present now.
// The job is not waited for; it ends by enabling the button through its port. The window shows the list's
// statuses anew after this returns.
DownloadStartResult StartDownload(const std::string& saveFolder, PictureList& list, DownloadStartPort& window,
                                  std::shared_ptr<DownloadPort> jobPort, PictureFetcherFactory makeFetcher);

} // namespace vorla
