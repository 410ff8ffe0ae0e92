#pragma once

#include "cookie_jar.h"

#include "content_sniffer.h"
#include "download_port.h"
#include "manifest_recorder.h"
#include "picture_list.h"
#include "retrying_fetcher.h"
#include "transport_template.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vorla {

// How a picture failed, as a short code and a message naming the cause; output failures stop the whole run.
struct PictureFailure {
    std::string code;
    std::string message;
    bool outputBroken = false; // a full disk or a folder that cannot be written
};
PictureFailure DescribeFailure(const RowOutcome& outcome);

// Whether bytes of this media type may be kept as a picture (or a video): anything but text, markup and the
// like, which is a page or a message served in the picture's place.
bool IsPictureContent(const std::string& mediaType);

// A product's pictures fetched over several connections at once: one worker thread per connection, each with a
// client of its own that keeps its connection open from one product to the next, so at most `connections` go to
// any host. The workers take the rows in list order; each row is recorded as it ends.
class PictureWorkers {
public:
    struct Options {
        int connections = 4;
        int maxTries = 3;
        std::chrono::milliseconds retryWait{1000};
        CookieJar* cookies = nullptr; // with cookies given (--cookies): sent with every picture request
    };
    PictureWorkers(const TransportTemplate& transport, const Options& options);
    ~PictureWorkers();

    // Fetches the rows into the folder, naming each with `width` digits; returns once all are done, or once a stop
    // was requested or the output broke (no row is started after that). Rows left unfetched stay pending.
    void fetch(const std::string& folder, const std::vector<PictureRow>& rows, int width, ManifestRecorder& recorder);
    // True once a row could not be written for want of space or permission: the run must end.
    bool outputBroken() const { return m_outputBroken; }

private:
    struct Worker;
    void work(Worker& worker, const std::string& folder, const std::vector<PictureRow>& rows, int width,
              ManifestRecorder& recorder, std::atomic<std::size_t>& next);
    Worker& worker(std::size_t index);

    const TransportTemplate& m_transport;
    Options m_options;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<bool> m_outputBroken{false};
};

} // namespace vorla
