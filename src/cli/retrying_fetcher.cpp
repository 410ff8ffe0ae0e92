#include "retrying_fetcher.h"

#include <algorithm>

#include "stop_request.h"

#include <random>

namespace vorla {

namespace {

// The wait before try number `next` (2, 3, ...): firstWait doubled for each earlier retry, then 80 % to 120 % of it.
std::chrono::milliseconds backoff(std::chrono::milliseconds firstWait, int next) {
    static thread_local std::mt19937 random{std::random_device{}()};
    const double jitter = std::uniform_real_distribution<double>(0.8, 1.2)(random);
    const auto base = firstWait * (1LL << (next - 2));
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(base.count()) * jitter));
}

} // namespace

RetryingFetcher::RetryingFetcher(std::unique_ptr<PictureFetcher> inner, int maxTries,
                                 std::chrono::milliseconds firstWait)
    : m_inner(std::move(inner)), m_maxTries(maxTries < 1 ? 1 : maxTries), m_firstWait(firstWait) {}

bool RetryingFetcher::worthRetrying(const HttpFailure& failure) {
    if (failure.kind == HttpFailure::Kind::Http)
        return failure.status == 429 || (failure.status >= 500 && failure.status <= 599);
    return failure.transient;
}

HttpResult RetryingFetcher::get(const std::string& address, BodySink& body) {
    for (m_lastTries = 1;; ++m_lastTries) {
        HttpResult got = m_inner->get(address, body);
        if (got || !worthRetrying(got.error()) || m_lastTries >= m_maxTries || StopRequest::requested())
            return got;
        // The wait a site asks for (Retry-After, at most a minute) is kept; otherwise the back-off.
        constexpr long kLongestAskedSeconds = 60;
        const long asked = std::min(got.error().retryAfter, kLongestAskedSeconds);
        const std::chrono::milliseconds wait =
            asked > 0 ? std::chrono::milliseconds(std::chrono::seconds(asked)) : backoff(m_firstWait, m_lastTries + 1);
        if (!StopRequest::sleepFor(wait))
            return got;
        body.restart();
    }
}

} // namespace vorla
