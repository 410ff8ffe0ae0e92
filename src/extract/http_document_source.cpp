#include "http_document_source.h"

namespace vorla {

std::optional<std::string> HttpDocumentSource::fetch(const std::string& address) {
    if (!m_client)
        return std::nullopt;
    m_client->dropConnection();
    m_reply.clear();
    if (m_client->get(address, m_reply))
        return std::nullopt;
    std::string text = DecodeText(m_reply, m_encoding);
    m_reply.clear();
    return text;
}

} // namespace vorla
