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
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// The pictures of a batch fetched over several connections at once: one worker thread per connection, each with a
// client of its own that keeps its connection open from one product to the next, so at most `connections` go to
// any host. Products are queued in turn and their rows taken in list order, each recorded as it ends; a worker that
// finds no row left of one product goes on with the next product queued, so that no connection idles while the
// last pictures of a product arrive.
class PictureWorkers {
public:
    struct Options {
        int connections = 4;
        int maxTries = 3;
        std::chrono::milliseconds retryWait{1000};
        CookieJar* cookies = nullptr; // with cookies given (--cookies): sent with every picture request
    };
    PictureWorkers(const TransportTemplate& transport, const Options& options);
    ~PictureWorkers(); // rows not yet started stay pending; waits for those under way

    // One product's rows, to be fetched into its folder, each named with `width` digits; its recorder must outlive
    // its ticket.
    struct Product {
        std::string folder;
        std::vector<PictureRow> rows;
        int width = 1;
        ManifestRecorder* recorder = nullptr;
    };
    class Queued;
    // A product in the queue. Letting go of it before its rows are done takes those not yet started off the queue
    // (they stay pending) and waits for those under way, so that no worker refers to the product once it is gone.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept; // lets go of the product it held first
        ~Ticket();
        explicit operator bool() const { return m_queued != nullptr; }

    private:
        friend class PictureWorkers;
        PictureWorkers* m_workers = nullptr;
        std::shared_ptr<Queued> m_queued;
    };
    // Queues the product behind those queued before; its rows are fetched as workers come free.
    Ticket queue(Product product);
    // Returns once every row of the product is done, or, after a stop was requested or the output broke, once the
    // rows under way are (no row is started after that; those left unfetched stay pending).
    void wait(const Ticket& product);
    // Takes the product's rows not yet started off the queue and waits for those under way.
    void cancel(const Ticket& product);
    // True once a row could not be written for want of space or permission: the run must end.
    bool outputBroken() const { return m_outputBroken; }

private:
    struct Worker;
    void work(Worker& worker);
    std::shared_ptr<Queued> take(std::size_t& index);
    void wait(Queued& product);
    void fetchRow(Worker& worker, const Product& product, const PictureRow& row);
    void done(Queued& product);

    const TransportTemplate& m_transport;
    Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Queued>> m_queue; // products with rows not yet taken, in turn
    bool m_closing = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_outputBroken{false};
};

} // namespace vorla
