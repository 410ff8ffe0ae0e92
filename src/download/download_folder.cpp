#include "download_folder.h"

namespace vorla {

std::string StripTrailingBackslash(const std::string& text) {
    if (!text.empty() && text.back() == kPathSeparator)
        return text.substr(0, text.size() - 1);
    return text;
}

std::string DownloadFolder(const std::string& saveFolder) {
    return StripTrailingBackslash(saveFolder) + kPathSeparator + "DPicture";
}

} // namespace vorla
