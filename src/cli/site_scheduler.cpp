#include "site_scheduler.h"

#include "stop_request.h"

namespace vorla {

SiteScheduler::SiteScheduler(std::vector<SiteCode> sites, std::chrono::milliseconds delay,
                             std::chrono::milliseconds blockedDelay)
    : m_sites(std::move(sites)), m_done(m_sites.size(), false), m_delay(delay), m_blockedDelay(blockedDelay) {}

std::optional<std::size_t> SiteScheduler::firstReady(Clock::time_point now, Clock::time_point& earliest,
                                                     SiteCode& waitSite) const {
    if (StopRequest::requested())
        return std::nullopt;
    for (std::size_t i = 0; i < m_sites.size(); ++i) {
        if (m_done[i])
            continue;
        const auto ready = m_readyAt.find(m_sites[i]);
        if (ready == m_readyAt.end() || ready->second <= now)
            return i;
        if (earliest == Clock::time_point{} || ready->second < earliest) {
            earliest = ready->second;
            waitSite = m_sites[i];
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> SiteScheduler::ready() const {
    Clock::time_point earliest{};
    SiteCode waitSite = kSiteUnknown;
    return firstReady(Clock::now(), earliest, waitSite);
}

bool SiteScheduler::sleepUntil(Clock::time_point when) const {
    return StopRequest::sleepFor(std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()));
}

void SiteScheduler::finished(std::size_t index, bool refused) {
    m_done[index] = true;
    // An address of no supported site made no request: it holds nobody up.
    if (m_sites[index] < kFirstSite)
        return;
    std::chrono::milliseconds pause = m_blockedDelay;
    if (!refused) {
        const double jitter = std::uniform_real_distribution<double>(0.75, 1.25)(m_random);
        pause = std::chrono::milliseconds(static_cast<long long>(static_cast<double>(m_delay.count()) * jitter));
    }
    m_readyAt[m_sites[index]] = Clock::now() + pause;
}

} // namespace vorla
