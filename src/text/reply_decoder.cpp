#include "reply_decoder.h"

#include "huge_pages.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

namespace vorla {

namespace {

// Below this size a reply is read whole once it has arrived: a second thread would cost more than it saves.
constexpr std::size_t kReadAlongsideBytes = 512 * 1024;
// The reader is woken for this many new bytes, and reads at most kLongestRead before it lets the writer move the
// bytes (when they outgrow their buffer).
constexpr std::size_t kWakeBytes = 64 * 1024;
constexpr std::size_t kLongestRead = 1024 * 1024;
// A reply that did not announce its length is read alongside up to this many bytes, and the rest once it has
// arrived: an endless reply, given up at the client's limit, then costs its bytes and a bounded part of their
// text, not all of it. Pages are far shorter.
constexpr std::size_t kUnannouncedReadBytes = 8 * 1024 * 1024;

} // namespace

// The second thread and what it shares with the writer. The writer appends to the reply without a lock while the
// bytes stay where they are; the reader reads only the bytes published to it, which no append changes. Bytes that
// must move (a larger buffer) move while the writer holds `reading` alone, and are published again before it
// lets go.
struct ReplyDecoder::Reader {
    Reader(TextEncoding encoding, std::size_t expected, bool announced)
        : encoding(encoding), expected(expected), readable(announced ? expected : kUnannouncedReadBytes) {}

    void publish(const std::string& reply, bool end) {
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            data = reply.data();
            size = reply.size();
            ended = end;
            wake = end || size >= woken + kWakeBytes;
            if (wake)
                woken = size;
        }
        if (wake)
            arrived.notify_one();
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        arrived.notify_one();
        thread.join();
    }

    void run() {
        try {
            if (encoding == TextEncoding::Gbk) {
                text.reserve(expected + expected / 2);
                AdviseHugePages(text.data(), text.capacity());
            }
            while (readSome()) {
            }
        } catch (...) {
            failed = true; // finish() reads the reply itself
        }
    }

    // Reads what has been published, at most kLongestRead, then waits for more; false once there is no more to do.
    bool readSome() {
        std::size_t upTo = 0;
        bool more = true;
        {
            std::shared_lock hold(reading);
            std::string_view bytes;
            bool end = false;
            {
                std::lock_guard lock(mutex);
                if (stopped)
                    return false;
                bytes = std::string_view(data, size);
                end = ended;
            }
            const std::size_t from = encoding == TextEncoding::Gbk ? std::min(checked, decoded) : checked;
            if (from >= readable)
                return false; // the rest is read once it has arrived
            upTo = std::min({bytes.size(), from + kLongestRead, readable});
            const bool last = end && upTo == bytes.size();
            read(bytes.substr(0, upTo), last);
            if (last || (encoding == TextEncoding::Utf8 && !wellFormed))
                return false; // a UTF-8 site's malformed reply is decoded whole by finish()
            more = upTo < bytes.size();
        }
        if (!more) {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return stopped || ended || size >= upTo + kWakeBytes; });
        }
        return true;
    }

    void read(std::string_view bytes, bool last) {
        checked += CheckUtf8Piece(bytes.substr(checked), last, wellFormed);
        if (encoding == TextEncoding::Gbk)
            decoded += DecodeGbkPiece(bytes.substr(decoded), last, text);
    }

    // Shared with the writer, under mutex.
    std::mutex mutex;
    std::condition_variable arrived;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t woken = 0; // the size the reader was last woken for
    bool ended = false;
    bool stopped = false;
    std::shared_mutex reading;

    // The reader's own until it has been joined.
    const TextEncoding encoding;
    const std::size_t expected;
    const std::size_t readable; // read alongside the transfer up to here
    std::size_t checked = 0;
    bool wellFormed = true;
    std::size_t decoded = 0;
    std::string text;
    bool failed = false;
    std::thread thread;
};

ReplyDecoder::ReplyDecoder(std::string& reply, TextEncoding encoding)
    : m_reply(reply), m_kept(reply), m_encoding(encoding) {}

ReplyDecoder::~ReplyDecoder() {
    stopReader();
}

// Makes a change to the reply that may move its bytes, out of the reader's way.
template <typename Change> void ReplyDecoder::moveBytes(Change change) {
    std::unique_lock<std::shared_mutex> hold;
    if (m_reader)
        hold = std::unique_lock(m_reader->reading);
    change();
    if (m_reader)
        m_reader->publish(m_reply, false); // the new place, before the reader may read again
}

bool ReplyDecoder::write(std::string_view bytes) {
    if (m_reply.size() + bytes.size() > m_reply.capacity()) {
        moveBytes([&] { m_kept.write(bytes); });
    } else {
        m_kept.write(bytes);
        if (m_reader)
            m_reader->publish(m_reply, false);
    }
    if (!m_reader && m_reply.size() >= kReadAlongsideBytes && !m_readerFailed)
        startReader();
    return true;
}

void ReplyDecoder::startReader() {
    try {
        auto reader = std::make_unique<Reader>(m_encoding, std::max(m_expected, m_reply.size()), m_expected != 0);
        reader->publish(m_reply, false);
        reader->thread = std::thread([started = reader.get()] { started->run(); });
        m_reader = std::move(reader);
    } catch (const std::exception&) {
        m_readerFailed = true; // no thread to be had: finish() reads the reply
    }
}

void ReplyDecoder::expect(std::size_t bytes) {
    m_expected = bytes;
    if (m_reply.size() + bytes > m_reply.capacity())
        moveBytes([&] { m_kept.expect(bytes); });
}

void ReplyDecoder::restart() {
    stopReader();
    m_kept.restart();
    m_expected = 0;
    m_readerFailed = false;
}

void ReplyDecoder::stopReader() {
    if (m_reader) {
        m_reader->stop();
        m_reader.reset();
    }
}

std::string ReplyDecoder::finish() {
    std::unique_ptr<Reader> reader = std::move(m_reader);
    if (reader) {
        reader->publish(m_reply, true);
        reader->thread.join();
        if (reader->failed)
            reader.reset();
        else
            reader->read(m_reply, true); // what it left, now that it is done
    }
    const bool wellFormed = reader ? reader->wellFormed : IsValidUtf8(m_reply);
    m_layoutText = LayoutReading(m_reply, m_encoding, wellFormed);
    if (reader && m_encoding == TextEncoding::Gbk)
        return std::move(reader->text);
    return DecodeReply(m_reply, m_encoding, wellFormed);
}

} // namespace vorla
