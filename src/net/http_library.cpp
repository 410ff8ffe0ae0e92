#include "http_library.h"

#include <curl/curl.h>

namespace vorla {

bool initHttp() {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void shutdownHttp() {
    curl_global_cleanup();
}

} // namespace vorla
