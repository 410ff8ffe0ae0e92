#pragma once

#include "document_source.h"
#include "http_client.h"
#include "text_decode.h"

#include <memory>

namespace vorla {

// Description documents fetched with the client that fetched the product page (same User-Agent, same cookie
// jar), each on a fresh connection, decoded like the page. release() lets go of the client.
class HttpDocumentSource : public DocumentSource {
public:
    HttpDocumentSource(std::unique_ptr<HttpClient> client, TextEncoding encoding)
        : m_owned(std::move(client)), m_client(m_owned.get()), m_encoding(encoding) {}
    // A client its caller keeps (and its connections with it) after the source lets go of it.
    HttpDocumentSource(HttpClient& client, TextEncoding encoding) : m_client(&client), m_encoding(encoding) {}

    std::optional<std::string> fetch(const std::string& address) override;
    std::string_view layoutText() const override { return m_layoutText; }
    HttpFailure failure() const override { return m_failure; }
    void release() override {
        m_owned.reset();
        m_client = nullptr;
    }

private:
    std::unique_ptr<HttpClient> m_owned;
    HttpClient* m_client = nullptr;
    TextEncoding m_encoding;
    std::string m_reply; // the last reply's bytes, kept while layoutText reads them
    std::string_view m_layoutText;
    HttpFailure m_failure;
};

} // namespace vorla
