#pragma once

#include "ui_bridge.h"

#include <functional>
#include <memory>

namespace vorla {

class TMainForm;

// Base of the ports the window hands its jobs: every call reaches the window through its UiBridge, so a job
// never touches a control and never a window that is gone. One port serves one job and lives as long as the
// job holds it.
class WindowPort {
public:
    WindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window);
    virtual ~WindowPort();
    WindowPort(const WindowPort&) = delete;
    WindowPort& operator=(const WindowPort&) = delete;

    // The job's place in the bottom bar's progress (0: none).
    void setJob(int job) { m_job = job; }
    // The job has ended and its ending is shown: its progress leaves the bottom bar.
    void jobEnded();

protected:
    // How far the job is, for the bottom bar.
    void reportProgress(int done, int total);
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
    int m_job = 0;
};

} // namespace vorla
