#include "job_threads.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace vorla {

namespace {

std::mutex g_mutex;
std::condition_variable g_ended;
int g_running = 0;

void countStart() {
    std::lock_guard lock(g_mutex);
    ++g_running;
}

void countEnd() {
    std::lock_guard lock(g_mutex);
    --g_running;
    g_ended.notify_all();
}

void runCounted(std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        // A job reports its own failures; nothing may leave its thread.
    }
    body = nullptr; // what the job holds (its port, its client) goes before the job counts as ended
    countEnd();
}

} // namespace

bool startJobThread(std::function<void()> body, const std::function<void()>& noThread) {
    countStart();
    try {
        std::thread([body = std::move(body)]() mutable { runCounted(body); }).detach();
        return true;
    } catch (const std::system_error&) {
        countEnd();
    }
    if (noThread)
        noThread();
    return false;
}

int jobThreadsRunning() {
    std::lock_guard lock(g_mutex);
    return g_running;
}

bool waitForJobThreads(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_mutex);
    return g_ended.wait_for(lock, timeout, [] { return g_running == 0; });
}

} // namespace vorla
