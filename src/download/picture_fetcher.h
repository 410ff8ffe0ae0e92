#pragma once

#include "http_client.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace vorla {

// What the download job fetches its pictures with. One fetcher serves every row of one job, on the job's thread,
// and keeps its connections open between rows. HttpPictureFetcher is the real one; tests give their own.
class PictureFetcher {
public:
    virtual ~PictureFetcher() = default;
    // GETs the address into the sink as the body arrives. True on a complete reply with a success status; the
    // failure otherwise, and then what the sink took must not be used.
    virtual HttpResult get(const std::string& address, BodySink& sink) = 0;
    // A get() under way when the stop is asked for may end at once as a failure (HttpClient does).
    virtual void setStop(std::stop_token /*stop*/) {}
};

// Makes the fetcher of one job; called once, on the job's own thread.
using PictureFetcherFactory = std::function<std::unique_ptr<PictureFetcher>()>;

} // namespace vorla
