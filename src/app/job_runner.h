#pragma once

#include <chrono>
#include <functional>

namespace vorla {

// Starts each job on a thread of its own that nobody joins: closing the window does not wait for jobs. Counts
// the jobs still running, so that the program's end can tell whether libraries may still be shut down, and so
// that tests can wait for jobs to end. The body must catch everything itself; what escapes it is dropped here.
class JobRunner {
public:
    static void start(std::function<void()> body);
    static int running();
    // Waits until no job runs; false when the time ran out first.
    static bool waitIdle(std::chrono::milliseconds timeout);
};

} // namespace vorla
