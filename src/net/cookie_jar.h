#pragma once

#include <memory>

namespace vorla {

// The window's cookie jar, shared by every page-fetch client for the life of the program. Safe across threads.
// A client that uses the jar keeps its cookie store alive, so a job still running when the window has gone is safe.
class CookieJar {
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    void* share() const; // the CURLSH handle

private:
    friend class HttpClient;
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace vorla
