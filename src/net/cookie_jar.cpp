#include "cookie_jar.h"
#include "http_client.h"

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace vorla {

// A CURLSH that shares cookies only, with one lock per kind of shared data as libcurl asks for.
struct CookieJar::Impl {
    Impl() : share(curl_share_init()) {
        if (share == nullptr) {
            throw std::bad_alloc();
        }
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~Impl() { curl_share_cleanup(share); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Impl*>(self)->mutexes.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Impl*>(self)->mutexes.at(static_cast<std::size_t>(data)).unlock();
    }

    CURLSH* share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
};

CookieJar::CookieJar() : m_impl(std::make_shared<Impl>()) {}

CookieJar::~CookieJar() = default;

void* CookieJar::share() const {
    return m_impl->share;
}

} // namespace vorla
