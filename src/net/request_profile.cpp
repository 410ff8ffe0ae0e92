#include "request_profile.h"

#include <chrono>
#include <mutex>
#include <random>

namespace vorla {

using namespace std::chrono_literals;

RequestProfile PageRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-CN,zh;q=0.8",
                          .sendFormContentType = false,
                          .readTimeout = 8000ms,
                          .followRedirects = true,
                          .useSharedCookieJar = true};
}

RequestProfile PictureRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-cn",
                          .sendFormContentType = true,
                          .readTimeout = 15000ms,
                          .followRedirects = false,
                          .useSharedCookieJar = false};
}

RequestProfile UsageRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-CN",
                          .sendFormContentType = false,
                          .readTimeout = 5000ms,
                          .followRedirects = true,
                          .useSharedCookieJar = false};
}

std::string BuildUserAgent() {
    // One generator for the process, seeded from the clock; the lock makes it safe from any thread.
    static std::mutex mutex;
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    auto draw = [](int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator); };

    std::lock_guard lock(mutex);
    const int webKit = draw(500, 549);
    const int webKitMinor = draw(0, 29);
    const int chrome = draw(0, 59);
    const int safari = draw(500, 549);
    return "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/" + std::to_string(webKit) + "." +
           std::to_string(webKitMinor) + " (KHTML, like Gecko) Chrome/" + std::to_string(chrome) + ".0.0.0 Safari/" +
           std::to_string(safari) + ".0";
}

} // namespace vorla
