#include "window_port.h"

namespace vorla {

WindowPort::WindowPort(std::shared_ptr<UiBridge> bridge, TMainForm* window)
    : m_bridge(std::move(bridge)), m_window(window) {}

WindowPort::~WindowPort() = default;

void WindowPort::post(std::function<void(TMainForm&)> call) {
    TMainForm* window = m_window;
    m_bridge->post([window, call = std::move(call)] { call(*window); });
}

} // namespace vorla
