#include "thumbnail_loader.h"

#include "job_threads.h"
#include "ui_bridge.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>

namespace vorla {

namespace {

// Keeps a reply in memory up to the loader's limit; a longer one fails.
class BoundedSink : public BodySink {
public:
    explicit BoundedSink(QByteArray& target) : m_target(target) {}
    bool write(std::string_view bytes) override {
        if (m_target.size() + static_cast<qint64>(bytes.size()) > ThumbnailLoader::kMaxPictureBytes)
            return false;
        m_target.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return true;
    }
    void restart() override { m_target.clear(); }

private:
    QByteArray& m_target;
};

QByteArray readSaved(const std::string& file) {
    QFile saved(QString::fromStdString(file));
    if (saved.size() > ThumbnailLoader::kMaxPictureBytes || !saved.open(QIODevice::ReadOnly))
        return {};
    return saved.readAll();
}

QByteArray fetch(PictureFetcher* fetcher, const std::string& address) {
    QByteArray bytes;
    if (!fetcher)
        return bytes;
    BoundedSink sink(bytes);
    if (!fetcher->get(address, sink))
        bytes.clear();
    return bytes;
}

} // namespace

struct ThumbnailLoader::Queue {
    struct Request {
        std::string address;
        std::string savedFile;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> waiting;
    std::stop_source stop;

    // The next request, or nothing once the loader is gone.
    std::optional<Request> next() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !waiting.empty() || stop.stop_requested(); });
        if (stop.stop_requested())
            return std::nullopt;
        Request request = std::move(waiting.front());
        waiting.pop_front();
        return request;
    }
};

Thumbnail ThumbnailLoader::fromBytes(const QByteArray& bytes) {
    Thumbnail thumbnail;
    thumbnail.bytes = bytes.size();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    thumbnail.pixels = reader.size();
    if (thumbnail.pixels.isValid()) {
        // Decoders that can (JPEG) decode straight at the small size; the others are scaled after.
        QSize small = thumbnail.pixels.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio);
        reader.setScaledSize(small.expandedTo({1, 1}));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        thumbnail.failed = true;
        return thumbnail;
    }
    if (!thumbnail.pixels.isValid())
        thumbnail.pixels = image.size();
    if (image.width() > kThumbnailSize || image.height() > kThumbnailSize)
        image = image.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    thumbnail.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    thumbnail.signature = SignatureOf(thumbnail.image);
    return thumbnail;
}

ThumbnailLoader::ThumbnailLoader(PictureFetcherFactory fetchers, QObject* context,
                                 std::function<void(const std::string&, Thumbnail)> done)
    : m_queue(std::make_shared<Queue>()), m_bridge(std::make_shared<UiBridge>(context)) {
    startJobThread([queue = m_queue, bridge = m_bridge, fetchers = std::move(fetchers), done = std::move(done)] {
        std::unique_ptr<PictureFetcher> fetcher;
        try {
            fetcher = fetchers ? fetchers() : nullptr;
        } catch (...) {
            // Pictures that are not saved then show as unreadable.
        }
        if (fetcher)
            fetcher->setStop(queue->stop.get_token());
        while (std::optional<Queue::Request> request = queue->next()) {
            QByteArray bytes = request->savedFile.empty() ? QByteArray() : readSaved(request->savedFile);
            if (bytes.isEmpty())
                bytes = fetch(fetcher.get(), request->address);
            Thumbnail thumbnail = fromBytes(bytes);
            bytes.clear();
            bridge->post([done, address = request->address, thumbnail] { done(address, thumbnail); });
        }
    });
}

ThumbnailLoader::~ThumbnailLoader() {
    m_bridge->close();
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->waiting.clear();
        m_queue->stop.request_stop();
    }
    m_queue->changed.notify_all();
}

void ThumbnailLoader::request(const std::string& address, const std::string& savedFile) {
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->waiting.push_back({address, savedFile});
    }
    m_queue->changed.notify_all();
}

} // namespace vorla
