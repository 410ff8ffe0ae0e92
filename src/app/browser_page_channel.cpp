#include "browser_page_channel.h"

#include "browser_message.h"
#include "main_form.h"
#include "message_frames.h"
#include "window_channel.h"

#include <QLocalSocket>

#include <nlohmann/json.hpp>

#include <cstring>

namespace vorla {

namespace {

constexpr qsizetype kHeadSize = 1 + static_cast<qsizetype>(sizeof(std::uint32_t));

} // namespace

BrowserPageChannel::BrowserPageChannel(QLocalSocket* socket, TMainForm& form)
    : QObject(&form), m_socket(socket), m_form(form) {
    connect(socket, &QLocalSocket::readyRead, this, &BrowserPageChannel::read);
    connect(socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    read();
}

void BrowserPageChannel::read() {
    if (!m_socket)
        return;
    if (m_handed) {
        m_socket->readAll(); // one message a connection: whatever follows it is dropped
        return;
    }
    m_bytes += m_socket->readAll();
    if (m_bytes.size() < kHeadSize)
        return;
    std::size_t used = 0;
    const std::string_view bytes(m_bytes.constData() + 1, static_cast<std::size_t>(m_bytes.size() - 1));
    FrameResult frame = ReadFrame(bytes, kLargestBrowserMessage, used);
    if (std::holds_alternative<FrameError>(frame) && std::get<FrameError>(frame) == FrameError::Cut)
        return; // more to come
    m_handed = true;
    m_bytes.clear();
    if (std::holds_alternative<FrameError>(frame))
        return answer(nlohmann::json{{"listed", 0}, {"status", kMessageTooLargeText}}.dump());
    BrowserMessage message = ParseBrowserMessage(std::get<std::string>(frame));
    BrowserPage* page = std::get_if<BrowserPage>(&message);
    if (!page) {
        const auto* refused = std::get_if<MessageRefusal>(&message);
        return answer(nlohmann::json{{"listed", 0}, {"status", refused ? refused->text : ""}}.dump());
    }
    QPointer<BrowserPageChannel> self(this);
    m_form.extractBrowserPage(std::move(*page), [self](const std::string& text) {
        if (self)
            self->answer(text);
    });
}

void BrowserPageChannel::answer(const std::string& message) {
    if (!m_socket)
        return;
    const auto length = static_cast<std::uint32_t>(message.size());
    char head[sizeof length];
    std::memcpy(head, &length, sizeof length);
    m_socket->write(head, sizeof head);
    m_socket->write(message.data(), static_cast<qint64>(message.size()));
    m_socket->flush();
}

} // namespace vorla
