#pragma once

// What the tests of `vorla-cli get` share: the arguments of a quick run, reading manifests and folders, and a
// picture whose reply waits until the test lets it go.
#include "shop_web.h"
#include "temp_folder.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vorla::test {

using json = nlohmann::json;
namespace fs = std::filesystem;

inline const std::vector<std::string> kQuick = {"--delay", "0", "--retry-wait", "0.01"};

inline std::vector<std::string> getArguments(std::vector<std::string> extra, const std::string& output = "out") {
    std::vector<std::string> arguments = {"get", "-o", output};
    arguments.insert(arguments.end(), kQuick.begin(), kQuick.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

inline json manifestOf(const fs::path& folder) {
    return json::parse(readFile(folder / "manifest.json"));
}

inline std::vector<std::string> rowStatuses(const json& manifest) {
    std::vector<std::string> statuses;
    for (const json& row : manifest["rows"])
        statuses.push_back(row["status"].get<std::string>());
    return statuses;
}

// The files of a product folder but its manifest, its product record and the manifest's temporary files.
inline std::set<std::string> pictureFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "manifest.json" && name != "product.json" && !name.starts_with(".manifest.json."))
            names.insert(name);
    }
    return names;
}

inline std::size_t requestsFor(LocalWeb& web, const std::string& address) {
    return web.serverFor(address).requestsFor(pathOf(address)).size();
}

// A picture route that holds its reply until released, and tells when its request has come. The route keeps the
// state alive, so a reply still held when the test ends finds it.
class HeldPicture {
public:
    HeldPicture(LocalWeb& web, const std::string& address, std::string bytes) : m_state(std::make_shared<State>()) {
        web.serverFor(address).handle(pathOf(address), [state = m_state, bytes](const RecordedRequest&) {
            std::unique_lock lock(state->mutex);
            state->arrived = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
            return TestServer::Reply{200, bytes, "image/jpeg", {}};
        });
    }
    ~HeldPicture() { release(); }
    bool waitForRequest() {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_state->arrived; });
    }
    void release() {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool arrived = false;
        bool released = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vorla::test
