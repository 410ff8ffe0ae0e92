#pragma once

#include "picture_list.h"

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vorla {

// Hands calls from worker threads to the user-interface thread, in the order they are made. A call the worker
// does not wait for is posted and returns at once; a call it waits for is posted and waited for. After close()
// posted calls are dropped, waiting calls throw PortClosed (also one that is waiting at that moment), and a
// call that was queued before the close finds the bridge closed on the user-interface thread and does nothing.
// Usage: the window makes one with make_shared, gives a shared_ptr to each port adapter, and closes it before
// the context object (the window) is destroyed.
class UiBridge : public std::enable_shared_from_this<UiBridge> {
public:
    explicit UiBridge(QObject* context);

    void post(std::function<void()> call);

    template <typename T> T wait(std::function<T()> call) {
        std::optional<T> result;
        waitFor([&] { result = call(); });
        return std::move(*result);
    }

    // Drops every later call. Only on the user-interface thread.
    void close();
    bool isClosed() const;

private:
    void waitFor(std::function<void()> call);
    bool onUiThread() const { return QThread::currentThread() == m_uiThread; }

    QObject* m_context;
    QThread* m_uiThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_closed = false;
};

} // namespace vorla
