#include "job_runner.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorla {

namespace {
std::mutex g_mutex;
std::condition_variable g_ended;
int g_running = 0;
} // namespace

void JobRunner::start(std::function<void()> body) {
    {
        std::lock_guard lock(g_mutex);
        ++g_running;
    }
    std::thread([body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // A job reports its own failures; nothing may leave its thread.
        }
        std::lock_guard lock(g_mutex);
        --g_running;
        g_ended.notify_all();
    }).detach();
}

int JobRunner::running() {
    std::lock_guard lock(g_mutex);
    return g_running;
}

bool JobRunner::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_mutex);
    return g_ended.wait_for(lock, timeout, [] { return g_running == 0; });
}

} // namespace vorla
