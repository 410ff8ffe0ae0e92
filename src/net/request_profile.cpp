#include "request_profile.h"

#include <chrono>
#include <mutex>
#include <random>

namespace vorla {

using namespace std::chrono_literals;

namespace {

// Far above any real page (under 2 MiB) or picture, low enough that one reply never takes the machine's memory.
constexpr std::size_t kPageBodyLimit = 64u << 20;
constexpr std::size_t kPictureBodyLimit = 512u << 20;

} // namespace

RequestProfile PageRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-CN,zh;q=0.8",
                          .sendFormContentType = false,
                          .readTimeout = 8000ms,
                          .followRedirects = true,
                          .useSharedCookieJar = true,
                          .bodyLimit = kPageBodyLimit,
                          .deadline = 120s};
}

RequestProfile PictureRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-cn",
                          .sendFormContentType = true,
                          .readTimeout = 15000ms,
                          .followRedirects = false,
                          .useSharedCookieJar = false,
                          .bodyLimit = kPictureBodyLimit,
                          .deadline = 300s};
}

RequestProfile UsageRequestProfile() {
    return RequestProfile{.acceptLanguage = "zh-CN",
                          .sendFormContentType = false,
                          .readTimeout = 5000ms,
                          .followRedirects = true,
                          .useSharedCookieJar = false,
                          .bodyLimit = kPageBodyLimit,
                          .deadline = 120s};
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
