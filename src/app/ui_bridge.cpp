#include "ui_bridge.h"

#include <QMetaObject>

namespace vorla {

UiBridge::UiBridge(QObject* context) : m_context(context), m_uiThread(context->thread()) {}

void UiBridge::post(std::function<void()> call) {
    if (onUiThread()) {
        if (!isClosed())
            call();
        return;
    }
    // Posting under the lock: once close() has run, no worker reaches the context object any more.
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [self = shared_from_this(), call = std::move(call)] {
            if (!self->isClosed())
                call();
        },
        Qt::QueuedConnection);
}

void UiBridge::waitFor(std::function<void()> call) {
    if (onUiThread()) {
        if (isClosed())
            throw PortClosed();
        call();
        return;
    }
    struct State {
        bool done = false;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    std::unique_lock lock(m_mutex);
    if (m_closed)
        throw PortClosed();
    QMetaObject::invokeMethod(
        m_context,
        [self = shared_from_this(), state, call = std::move(call)] {
            if (self->isClosed())
                return;
            try {
                call();
            } catch (...) {
                state->error = std::current_exception();
            }
            std::lock_guard done(self->m_mutex);
            state->done = true;
            self->m_done.notify_all();
        },
        Qt::QueuedConnection);
    m_done.wait(lock, [&] { return state->done || m_closed; });
    if (!state->done)
        throw PortClosed();
    if (state->error)
        std::rethrow_exception(state->error);
}

void UiBridge::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_done.notify_all();
}

bool UiBridge::isClosed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace vorla
