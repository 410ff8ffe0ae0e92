#include "start_download.h"

#include "download_folder.h"
#include "empty_folder_tree.h"
#include "utf8_path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vorla {

namespace {

// A download folder that is a link to a folder elsewhere was linked on purpose: its target is the download folder,
// emptied and written like any other.
std::string followLink(const std::string& folder) {
    std::error_code error;
    if (!fs::is_symlink(folder, error) || !fs::is_directory(folder, error))
        return folder;
    const fs::path target = fs::canonical(folder, error);
    return error ? folder : target.string();
}

// Empties the download folder, or creates it (one level) when it is missing; a failed creation is not an error
// here: every write of the job then fails and its row is marked so.
void prepareFolder(const std::string& folder) {
    if (folderExists(folder)) {
        EmptyFolderTree(folder);
        return;
    }
    std::error_code error;
    fs::create_directory(folder, error);
}

} // namespace

void ResetDownloadStatus(PictureList& list) {
    for (const PictureRow& row : list.rows())
        list.setStatus(row.id, kStatusPending);
}

std::variant<DownloadRequest, DownloadRefusal> StartDownload(const std::string& saveFolder, PictureList& list) {
    if (!folderExists(saveFolder))
        return DownloadRefusal::SaveFolderMissing;
    if (list.count() == 0)
        return DownloadRefusal::EmptyList;
    DownloadRequest request{followLink(DownloadFolder(saveFolder)), list.rows()};
    prepareFolder(request.folder);
    ResetDownloadStatus(list);
    return request;
}

} // namespace vorla
