#pragma once

#include "picture_fetcher.h"

#include <chrono>
#include <memory>

namespace vorla {

// A picture fetcher that tries a picture again after a failure that may pass on its own: a time-out, a reset
// connection or a 5xx reply; never after a 4xx reply or any other failure. At most `maxTries` requests per picture,
// waiting `firstWait` before the second and twice as long before each later one (with some jitter). No retry
// starts once a stop is requested. Each try starts the body afresh.
class RetryingFetcher : public PictureFetcher {
public:
    RetryingFetcher(std::unique_ptr<PictureFetcher> inner, int maxTries, std::chrono::milliseconds firstWait);
    HttpResult get(const std::string& address, BodySink& body) override;

    // Requests made for the last picture.
    int lastTries() const { return m_lastTries; }

    static bool worthRetrying(const HttpFailure& failure);

private:
    std::unique_ptr<PictureFetcher> m_inner;
    int m_maxTries;
    std::chrono::milliseconds m_firstWait;
    int m_lastTries = 0;
};

} // namespace vorla
