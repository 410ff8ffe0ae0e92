#include "picture_workers.h"

#include <array>

#include "download_pictures.h"
#include "http_picture_fetcher.h"
#include "picture_file_name.h"
#include "picture_size.h"
#include "sha256_digest.h"
#include "stop_request.h"
#include "video_download.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <thread>

namespace vorla {

namespace {

// Pictures follow redirects as pages do, and come over HTTP/2 where the picture server offers it.
RequestProfile pictureProfile() {
    RequestProfile profile = PictureRequestProfile();
    profile.followRedirects = true;
    profile.http2 = true;
    return profile;
}

bool isOutputError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

struct PictureWorkers::Worker {
    std::unique_ptr<RetryingFetcher> fetcher;
    ContentSniffer sniffer;
    std::string_view lastHead;
    std::string lastType;

    // The naming, the content check and the record ask for the same bytes in turn: the last answer is kept.
    const std::string& typeOf(std::string_view head) {
        if (head.data() != lastHead.data() || head.size() != lastHead.size()) {
            lastType = sniffer.typeOf(head);
            lastHead = head;
        }
        return lastType;
    }
};

PictureFailure DescribeFailure(const RowOutcome& outcome) {
    if (outcome.writeError != 0) {
        const int error = outcome.writeError;
        const bool full = error == ENOSPC || error == EDQUOT;
        const char* code = full ? "disk-full" : error == EFBIG ? "file-too-large" : "unwritable";
        return {isOutputError(error) ? code : "write-failed", std::string("文件无法写入：") + std::strerror(error),
                isOutputError(error)};
    }
    if (outcome.httpStatus != 0)
        return {"http-" + std::to_string(outcome.httpStatus), "HTTP " + std::to_string(outcome.httpStatus), false};
    if (outcome.fetchFailure) {
        const HttpFailure& failure = *outcome.fetchFailure;
        switch (failure.kind) {
        case HttpFailure::Kind::TooLarge:
            return {"too-large", "图片过大：" + failure.message, false};
        case HttpFailure::Kind::Deadline:
            return {"timeout", "超时：" + failure.message, false};
        case HttpFailure::Kind::BadAddress:
            return {"bad-address", "地址无效：" + failure.message, false};
        case HttpFailure::Kind::InternalRedirect:
            return {"internal-redirect", "图片地址转向了本机或局域网内的地址，已拒绝", false};
        case HttpFailure::Kind::Stopped:
            return {"stopped", "已中断", false};
        case HttpFailure::Kind::Http:
        case HttpFailure::Kind::Transport:
            break;
        }
        return {failure.transient ? "network-transient" : "network", "网络错误：" + failure.message, false};
    }
    if (outcome.refusedContent)
        return {"not-a-picture", outcome.failure, false};
    if (outcome.failure == "empty reply")
        return {"empty", "回复为空", false};
    // The video's own failures, in the line's language.
    static const std::array<std::array<const char*, 3>, 4> kVideoFailures = {{
        {"not an HLS playlist", "not-a-playlist", "不是 HLS 播放列表"},
        {"the video is encrypted", "encrypted-video", "视频已加密"},
        {"the playlist has no segment to fetch", "empty-playlist", "播放列表没有可用的片段"},
        {"the playlist nests too deep", "playlist-too-deep", "播放列表嵌套过深"},
    }};
    for (const auto& [failure, code, text] : kVideoFailures)
        if (outcome.failure == failure)
            return {code, text, false};
    return {"failed", outcome.failure, false};
}

bool IsPictureContent(const std::string& mediaType) {
    return !(mediaType.starts_with("text/") || mediaType == "application/json" || mediaType == "application/xml" ||
             mediaType == "application/xhtml+xml" || mediaType == "application/javascript" ||
             mediaType == "application/x-empty" || mediaType == "inode/x-empty");
}

// A product in the queue: the rows taken so far and the rows under way.
class PictureWorkers::Queued {
public:
    explicit Queued(Product product) : product(std::move(product)) {}
    Product product;
    std::size_t taken = 0;   // rows handed to workers
    std::size_t running = 0; // of those, rows not yet done
    bool closed = false;     // no row is taken any more: all were, or the run is ending
};

PictureWorkers::PictureWorkers(const TransportTemplate& transport, const Options& options)
    : m_transport(transport), m_options(options) {
    if (m_options.connections < 1)
        m_options.connections = 1;
}

PictureWorkers::~PictureWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        for (const std::shared_ptr<Queued>& queued : m_queue)
            queued->closed = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

PictureWorkers::Ticket::~Ticket() {
    if (m_queued)
        m_workers->cancel(*this);
}

PictureWorkers::Ticket& PictureWorkers::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        if (m_queued)
            m_workers->cancel(*this);
        m_workers = other.m_workers;
        m_queued = std::move(other.m_queued);
    }
    return *this;
}

PictureWorkers::Ticket PictureWorkers::queue(Product product) {
    Ticket ticket;
    ticket.m_workers = this;
    ticket.m_queued = std::make_shared<Queued>(std::move(product));
    const std::shared_ptr<Queued>& queued = ticket.m_queued;
    std::lock_guard lock(m_mutex);
    if (queued->product.rows.empty()) {
        queued->closed = true;
        return ticket;
    }
    m_queue.push_back(queued);
    // Workers are started as rows first need them, up to one per connection.
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(m_options.connections),
                                                     m_threads.size() + queued->product.rows.size());
    while (m_threads.size() < wanted) {
        auto worker = std::make_unique<Worker>();
        worker->fetcher = std::make_unique<RetryingFetcher>(
            std::make_unique<HttpPictureFetcher>(m_transport, pictureProfile(), m_options.cookies), m_options.maxTries,
            m_options.retryWait);
        m_threads.emplace_back([this, w = worker.get()] { work(*w); });
        m_workers.push_back(std::move(worker));
    }
    m_changed.notify_all();
    return ticket;
}

void PictureWorkers::wait(const Ticket& product) {
    wait(*product.m_queued);
}

void PictureWorkers::wait(Queued& product) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return product.closed && product.running == 0; });
}

void PictureWorkers::cancel(const Ticket& product) {
    Queued& queued = *product.m_queued;
    {
        std::lock_guard lock(m_mutex);
        if (!queued.closed) {
            queued.closed = true;
            std::erase(m_queue, product.m_queued);
        }
    }
    wait(queued);
}

// The next row to fetch, in turn; nothing once the workers are closing. After a stop or a broken output every
// queued product is closed with its rows left as they are.
std::shared_ptr<PictureWorkers::Queued> PictureWorkers::take(std::size_t& index) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (StopRequest::requested() || m_outputBroken) {
            for (const std::shared_ptr<Queued>& queued : m_queue)
                queued->closed = true;
            m_queue.clear();
            m_changed.notify_all();
        }
        if (!m_queue.empty()) {
            std::shared_ptr<Queued> queued = m_queue.front();
            index = queued->taken++;
            ++queued->running;
            if (queued->taken == queued->product.rows.size()) {
                queued->closed = true;
                m_queue.pop_front();
            }
            return queued;
        }
        if (m_closing)
            return nullptr;
        m_changed.wait(lock);
    }
}

// Only a product's end is waited for.
void PictureWorkers::done(Queued& product) {
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        ended = --product.running == 0 && product.closed;
    }
    if (ended)
        m_changed.notify_all();
}

void PictureWorkers::work(Worker& worker) {
    std::size_t index = 0;
    while (std::shared_ptr<Queued> queued = take(index)) {
        fetchRow(worker, queued->product, queued->product.rows[index]);
        done(*queued);
    }
}

void PictureWorkers::fetchRow(Worker& worker, const Product& product, const PictureRow& row) {
    const std::string& folder = product.folder;
    DownloadRequest request;
    request.folder = folder;
    request.extensionOf = [&worker](const std::string& address, std::string_view head) {
        return ExtensionForContent(worker.typeOf(head), PictureFileExtension(address));
    };
    request.checkContent = [&worker](std::string_view head) {
        const std::string& type = worker.typeOf(head);
        return IsPictureContent(type) ? std::string() : "不是图片：" + type;
    };
    FetchedRow fetched;
    fetched.number = static_cast<int>(row.id);
    auto seen = [&](const RowOutcome& outcome) {
        fetched.tries = worker.fetcher->lastTries();
        if (!outcome.saved) {
            const PictureFailure failure = DescribeFailure(outcome);
            fetched.reasonCode = failure.code;
            fetched.reason = failure.message;
            if (failure.outputBroken)
                m_outputBroken = true;
            return;
        }
        fetched.saved = true;
        fetched.fileName = outcome.fileName;
        fetched.bytes = static_cast<std::int64_t>(outcome.size);
        fetched.contentType = worker.typeOf(outcome.head);
        const std::optional<PixelSize> size = ReadPixelSize(outcome.head, fetched.contentType);
        fetched.width = size ? size->width : 0;
        fetched.height = size ? size->height : 0;
        // A picture no longer than its head is all in memory; a longer one is read back from its file.
        if (outcome.head.size() == outcome.size) {
            fetched.sha256 = Sha256Hex(outcome.head);
        } else {
            try {
                fetched.sha256 = Sha256FileHex(std::filesystem::u8path(folder) / outcome.fileName);
            } catch (const std::exception&) {
                fetched.sha256.clear(); // the file went away at once: it has no digest and no duplicates
            }
        }
    };
    if (row.kind == PictureKind::ProductVideo) {
        auto extension = [&worker](std::string_view head) { return ExtensionForContent(worker.typeOf(head), ".mp4"); };
        FetchVideoRow(row, folder, product.width, *worker.fetcher, extension, request.checkContent, seen);
    } else {
        FetchPictureRow(row, request, product.width, worker.fetcher.get(), seen);
    }
    worker.lastHead = {}; // the next picture's head may sit at the same place
    product.recorder->record(fetched);
}

} // namespace vorla
