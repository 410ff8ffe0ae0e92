#include "http_document_source.h"

namespace vorla {

std::optional<std::string> HttpDocumentSource::fetch(const std::string& address) {
    if (!m_client)
        return std::nullopt;
    m_client->dropConnection();
    m_reply.clear();
    m_layoutText = {};
    if (!m_client->get(address, m_reply))
        return std::nullopt;
    m_layoutText = LayoutReading(m_reply, m_encoding);
    return DecodeText(m_reply, m_encoding);
}

} // namespace vorla
