#pragma once

#include "download_pictures.h"
#include "download_port.h"
#include "download_start_port.h"
#include "picture_fetcher.h"
#include "picture_list.h"
#include "window_texts.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorla::test {

// The window of a download in memory: a picture list plus a record of every call in the order it came.
// Thread-safe, so a job on its own thread can use it. Once closed, void calls are dropped and waiting calls throw.
class FakeDownloadPort : public DownloadPort, public DownloadWindow {
public:
    explicit FakeDownloadPort(PictureList& list) : m_list(list) {}

    bool rowExists(RowId id) override {
        std::lock_guard lock(m_mutex);
        throwIfClosed();
        return m_list.find(id) != nullptr;
    }
    bool setRowStatus(RowId id, const std::string& status) override {
        std::lock_guard lock(m_mutex);
        throwIfClosed();
        const bool exists = m_list.setStatus(id, status);
        statusWrites.push_back({id, status});
        return exists;
    }
    bool readOpenFolderOption() override {
        std::lock_guard lock(m_mutex);
        throwIfClosed();
        events.push_back("option");
        m_changed.notify_all();
        return openFolderTicked;
    }
    void pictureStarted(const PictureRow& row) override { showStatus(DownloadingText(row)); }
    void showStatus(const std::string& text) override { record("status:" + text); }
    void setDownloadEnabled(bool enabled) override { record(enabled ? "enable" : "disable"); }
    void openFolder(const std::string& folder) override { record("open:" + folder); }

    void close() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    // Waits (bounded, generously) until the call described by `event` has come, e.g. "enable".
    bool waitFor(const std::string& event, std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit,
                                  [&] { return std::find(events.begin(), events.end(), event) != events.end(); });
    }
    std::vector<std::string> eventsSnapshot() {
        std::lock_guard lock(m_mutex);
        return events;
    }

    struct StatusWrite {
        RowId id;
        std::string status;
    };
    bool openFolderTicked = true;
    std::vector<std::string> events;
    std::vector<StatusWrite> statusWrites;

private:
    void record(const std::string& event) {
        std::lock_guard lock(m_mutex);
        if (!m_closed)
            events.push_back(event);
        m_changed.notify_all();
    }
    void throwIfClosed() const {
        if (m_closed)
            throw PortClosed();
    }

    PictureList& m_list;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
};

// The window as the download button sees it, recording its calls.
class FakeStartPort : public DownloadStartPort {
public:
    void showMessage(const std::string& text) override { events.push_back("message:" + text); }
    void showStatus(const std::string& text) override { events.push_back("status:" + text); }
    void setDownloadEnabled(bool enabled) override { events.push_back(enabled ? "enable" : "disable"); }
    std::vector<std::string> events;
};

// Replies from a table by address; an address not in the table fails like a refused connection.
// `onGet` runs before each reply, so a test can change the list while a request is under way.
struct FakeReply {
    std::string body;
    std::optional<HttpFailure> failure;
};

class FakeFetcher : public PictureFetcher {
public:
    FakeFetcher(const std::map<std::string, FakeReply>& replies, std::vector<std::string>& requests,
                std::function<void(const std::string&)> onGet)
        : m_replies(replies), m_requests(requests), m_onGet(std::move(onGet)) {}

    HttpResult get(const std::string& address, BodySink& sink) override {
        m_requests.push_back(address);
        if (m_onGet)
            m_onGet(address);
        auto it = m_replies.find(address);
        if (it == m_replies.end())
            return fail(HttpFailure{HttpFailure::Kind::Transport, 0, "connection refused"});
        sink.write(it->second.body);
        if (it->second.failure)
            return fail(*it->second.failure);
        return {};
    }

private:
    const std::map<std::string, FakeReply>& m_replies;
    std::vector<std::string>& m_requests;
    std::function<void(const std::string&)> m_onGet;
};

// A fake server: its replies, the addresses asked for, and the factory a job makes its fetcher with.
struct FakeServer {
    std::map<std::string, FakeReply> replies;
    std::vector<std::string> requests;
    std::function<void(const std::string&)> onGet;

    PictureFetcherFactory factory() {
        return [this] { return std::make_unique<FakeFetcher>(replies, requests, onGet); };
    }
};

// The download as the window runs it: the job, then its ending shown through the same port.
inline DownloadResult DownloadAndShow(const DownloadRequest& request, FakeDownloadPort& port,
                                      const PictureFetcherFactory& makeFetcher) {
    const DownloadResult result = DownloadPictures(request, port, makeFetcher);
    ShowDownloadEnding(result, port);
    return result;
}

} // namespace vorla::test
