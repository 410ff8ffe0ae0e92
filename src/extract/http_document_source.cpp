#include "http_document_source.h"

#include "reply_decoder.h"

namespace vorla {

std::optional<std::string> HttpDocumentSource::fetch(const std::string& address) {
    if (!m_client)
        return std::nullopt;
    m_client->dropConnection();
    m_reply.clear();
    m_layoutText = {};
    ReplyDecoder decoder(m_reply, m_encoding);
    if (const HttpResult got = m_client->get(address, decoder, m_reply); !got) {
        m_failure = got.error();
        m_failure.message.clear(); // the body of a description's error page tells the user nothing
        return std::nullopt;
    }
    std::string text = decoder.finish();
    m_layoutText = decoder.layoutText();
    return text;
}

} // namespace vorla
