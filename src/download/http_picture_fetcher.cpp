#include "http_picture_fetcher.h"

namespace vorla {

HttpPictureFetcher::HttpPictureFetcher(const TransportTemplate& transport)
    : m_client(PictureRequestProfile(), transport) {}

HttpResult HttpPictureFetcher::get(const std::string& address, std::string& body) {
    return m_client.get(address, body);
}

PictureFetcherFactory HttpPictureFetcher::factory(TransportTemplate transport) {
    return [transport = std::move(transport)]() -> std::unique_ptr<PictureFetcher> {
        return std::make_unique<HttpPictureFetcher>(transport);
    };
}

} // namespace vorla
