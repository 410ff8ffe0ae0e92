#include "stop_request.h"

#include "printable_text.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace vorla {

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void onStopSignal(int) {
    g_stopRequested.store(true);
}

} // namespace

void StopRequest::install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART; // the second signal takes the default action
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequest::requested() {
    return g_stopRequested.load();
}

bool StopRequest::sleepFor(std::chrono::milliseconds duration) {
    constexpr std::chrono::milliseconds kSlice{50};
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!requested()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::milliseconds::zero())
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kSlice));
    }
    return false;
}

// A signal handler can only set a flag, which is looked at every 50 ms; the watch's own end wakes it at once, so
// that a run does not wait for the watcher when it ends.
StopWatch::StopWatch()
    : m_watch([this](std::stop_token own) {
          std::mutex mutex;
          std::condition_variable_any wake;
          std::unique_lock lock(mutex);
          while (!own.stop_requested() && !StopRequest::requested())
              wake.wait_for(lock, own, std::chrono::milliseconds(50), [] { return false; });
          if (StopRequest::requested()) {
              PrintError("收到中断，正在停止（再按一次 Ctrl+C 立即退出）");
              m_source.request_stop();
          }
      }) {}

void StopRequest::request() {
    g_stopRequested.store(true);
}

void StopRequest::reset() {
    g_stopRequested.store(false);
}

} // namespace vorla
