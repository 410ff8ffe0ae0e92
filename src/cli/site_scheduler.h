#pragma once

#include "site_code.h"

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace vorla {

// The order of a batch's products, polite to each site: one product at a time (the batch runs one product at a
// time), and a pause after each product before the next of the same site: `delay` with jitter (75 % to 125 %),
// or `blockedDelay` after a product the site refused. Products of other sites go first meanwhile, in list order.
// Usage: while (auto next = scheduler.next()) { ...; scheduler.finished(*next, refused); }
class SiteScheduler {
public:
    using Clock = std::chrono::steady_clock;

    SiteScheduler(std::vector<SiteCode> sites, std::chrono::milliseconds delay, std::chrono::milliseconds blockedDelay);

    // The index of the next product, after waiting for its site when every site left must wait (the wait calls
    // `onWait` first with the site and the seconds, and ends early on a stop request). Nothing when all are done or
    // a stop was requested.
    template <typename OnWait> std::optional<std::size_t> next(OnWait onWait);
    // The index of the next product when one may start now, without waiting; nothing otherwise.
    std::optional<std::size_t> ready() const;
    void finished(std::size_t index, bool refused);

private:
    std::optional<std::size_t> firstReady(Clock::time_point now, Clock::time_point& earliest, SiteCode& waitSite) const;
    bool sleepUntil(Clock::time_point when) const;

    std::vector<SiteCode> m_sites;
    std::vector<bool> m_done;
    std::chrono::milliseconds m_delay;
    std::chrono::milliseconds m_blockedDelay;
    std::map<SiteCode, Clock::time_point> m_readyAt;
    std::mt19937 m_random{std::random_device{}()};
};

template <typename OnWait> std::optional<std::size_t> SiteScheduler::next(OnWait onWait) {
    for (;;) {
        Clock::time_point earliest{};
        SiteCode waitSite = kSiteUnknown;
        if (auto index = firstReady(Clock::now(), earliest, waitSite))
            return index;
        if (earliest == Clock::time_point{})
            return std::nullopt;
        onWait(waitSite, std::chrono::duration<double>(earliest - Clock::now()).count());
        if (!sleepUntil(earliest))
            return std::nullopt;
    }
}

} // namespace vorla
