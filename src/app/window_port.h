#pragma once

#include "ui_bridge.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vorla {

class TMainForm;

// Base of the ports the window hands its jobs: every call reaches the window through its UiBridge, so a job
// never touches a control and never a window that is gone. One port serves one job and lives as long as the
// job holds it, so the ports alive are the jobs still running.
class WindowPort {
public:
    WindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window);
    virtual ~WindowPort();
    WindowPort(const WindowPort&) = delete;
    WindowPort& operator=(const WindowPort&) = delete;

    // Jobs still running (their ports alive).
    static int alive();
    // Waits until no job runs; false when the time ran out first.
    static bool waitNoneAlive(std::chrono::milliseconds timeout);

protected:
    // True once the window is gone: a job that only posts can end here rather than run on unseen.
    bool windowClosed() const { return m_bridge->isClosed(); }
    // A call the job does not wait for.
    void post(std::function<void(TMainForm&)> call);
    // A call the job waits for; throws PortClosed when the window is gone.
    template <typename T> T wait(std::function<T(TMainForm&)> call) {
        TMainForm* window = m_window;
        return m_bridge->wait<T>([window, call = std::move(call)] { return call(*window); });
    }

private:
    std::shared_ptr<UiBridge> m_bridge;
    TMainForm* m_window;
};

// Starts a job body on a thread of its own that nobody joins (closing the window does not wait for it).
// Whatever the body lets out is dropped at the thread's edge.
void startDetachedJob(std::function<void()> body);

} // namespace vorla
