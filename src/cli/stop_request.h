#pragma once

#include <chrono>
#include <stop_token>
#include <thread>

namespace vorla {

// Ctrl+C (SIGINT) and SIGTERM as a request to stop: the first one sets a flag that the batch reads between
// pictures, so the picture in hand ends whole and the manifest is written; a second one ends the process at once
// (the default action), which still leaves whole files and a truthful manifest behind.
class StopRequest {
public:
    static void install();
    static bool requested();
    // Sleeps for the duration, or less when a stop is requested meanwhile. Returns false when it was cut short.
    static bool sleepFor(std::chrono::milliseconds duration);
    // For tests in the same process.
    static void request();
    static void reset();
};

// The stop request as a std::stop_token for the jobs of one run: while it lives, a watcher sets the token as soon
// as a stop is requested, so that a transfer under way ends at once, and says on the error output that the run is
// stopping. Once it has said so, no new picture is started.
class StopWatch {
public:
    StopWatch();
    std::stop_token token() const { return m_source.get_token(); }

private:
    std::stop_source m_source;
    std::jthread m_watch; // last: stopped and joined before the source goes
};

} // namespace vorla
