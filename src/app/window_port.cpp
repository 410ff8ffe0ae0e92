#include "window_port.h"

#include "main_form.h"

namespace vorla {

WindowPort::WindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window)
    : m_bridge(std::move(bridge)), m_window(window) {}

WindowPort::~WindowPort() = default;

void WindowPort::post(std::function<void(TMainForm&)> call) {
    TMainForm* window = m_window;
    m_bridge->post([window, call = std::move(call)] { call(*window); });
}

void WindowPort::jobEnded() {
    post([job = m_job](TMainForm& w) { w.jobEnded(job); });
}

void WindowPort::reportProgress(int done, int total) {
    post([job = m_job, done, total](TMainForm& w) { w.showJobProgress(job, done, total); });
}

} // namespace vorla
