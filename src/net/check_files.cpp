#include "check_files.h"

#include <curl/curl.h>

namespace vorla {

std::string MissingTlsLibraryText() {
    return "您使用的软件不完整,请重新下载本软件的最新版。\r\n"
           "这将导致软件的部分功能不可用！\r\n"
           "软件缺少必要的库文件：ssleay32.dll  libeay32.dll\r\n"
           "库文件必须与主程序放在同一文件夹内\r\n"
           "更新方法：点击窗口中的“程序更新”按钮，打开下载页面，下载并安装本软件的最新版。";
}

bool LoadedCurlHasTls() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_SSL) != 0;
}

bool CheckFiles(CheckFilesPort& port) {
    return CheckFiles(port, LoadedCurlHasTls());
}

bool CheckFiles(CheckFilesPort& port, bool tlsAvailable) {
    if (tlsAvailable) {
        return false;
    }
    port.showMessage(MissingTlsLibraryText());
    return true;
}

} // namespace vorla
