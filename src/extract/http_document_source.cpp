#include "http_document_source.h"

#include "reply_decoder.h"

namespace vorla {

namespace {

// A document too long or too slow says so; every other failure is the description that cannot be had.
std::string_view statusFor(HttpFailure::Kind kind) {
    switch (kind) {
    case HttpFailure::Kind::TooLarge:
        return kPageTooLargeStatus;
    case HttpFailure::Kind::Deadline:
        return kPageDeadlineStatus;
    default:
        return kDescriptionFailedStatus;
    }
}

} // namespace

std::optional<std::string> HttpDocumentSource::fetch(const std::string& address) {
    if (!m_client)
        return std::nullopt;
    m_client->dropConnection();
    m_reply.clear();
    m_layoutText = {};
    ReplyDecoder decoder(m_reply, m_encoding);
    if (const HttpResult got = m_client->get(address, decoder, m_reply); !got) {
        m_failureStatus = statusFor(got.error().kind);
        return std::nullopt;
    }
    std::string text = decoder.finish();
    m_layoutText = decoder.layoutText();
    return text;
}

} // namespace vorla
