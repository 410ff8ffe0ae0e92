#include "window_port.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorla {

namespace {
std::mutex g_mutex;
std::condition_variable g_released;
int g_alive = 0;
} // namespace

WindowPort::WindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window)
    : m_bridge(std::move(bridge)), m_window(window) {
    std::lock_guard lock(g_mutex);
    ++g_alive;
}

WindowPort::~WindowPort() {
    std::lock_guard lock(g_mutex);
    --g_alive;
    g_released.notify_all();
}

int WindowPort::alive() {
    std::lock_guard lock(g_mutex);
    return g_alive;
}

bool WindowPort::waitNoneAlive(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_mutex);
    return g_released.wait_for(lock, timeout, [] { return g_alive == 0; });
}

void WindowPort::post(std::function<void(TMainForm&)> call) {
    TMainForm* window = m_window;
    m_bridge->post([window, call = std::move(call)] { call(*window); });
}

void startDetachedJob(std::function<void()> body) {
    std::thread([body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // A job reports its own failures; nothing may leave its thread.
        }
    }).detach();
}

} // namespace vorla
