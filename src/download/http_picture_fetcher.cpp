#include "http_picture_fetcher.h"

namespace vorla {

HttpPictureFetcher::HttpPictureFetcher(const TransportTemplate& transport, const RequestProfile& profile)
    : m_client(profile, transport) {}

HttpResult HttpPictureFetcher::get(const std::string& address, BodySink& sink) {
    return m_client.get(address, sink);
}

PictureFetcherFactory HttpPictureFetcher::factory(TransportTemplate transport) {
    return [transport = std::move(transport)]() -> std::unique_ptr<PictureFetcher> {
        return std::make_unique<HttpPictureFetcher>(transport);
    };
}

} // namespace vorla
