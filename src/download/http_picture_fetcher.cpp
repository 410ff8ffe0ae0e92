#include "http_picture_fetcher.h"

namespace vorla {

namespace {

// A fetcher given a jar sends its cookies.
RequestProfile withJar(RequestProfile profile, const CookieJar* jar) {
    profile.useSharedCookieJar = profile.useSharedCookieJar || jar != nullptr;
    return profile;
}

} // namespace

HttpPictureFetcher::HttpPictureFetcher(const TransportTemplate& transport, const RequestProfile& profile,
                                       CookieJar* jar)
    : m_client(withJar(profile, jar), transport, jar) {}

HttpResult HttpPictureFetcher::get(const std::string& address, BodySink& sink) {
    return m_client.get(address, sink);
}

PictureFetcherFactory HttpPictureFetcher::factory(TransportTemplate transport, std::shared_ptr<CookieJar> jar) {
    return [transport = std::move(transport), jar = std::move(jar)]() -> std::unique_ptr<PictureFetcher> {
        return std::make_unique<HttpPictureFetcher>(transport, PictureRequestProfile(), jar.get());
    };
}

} // namespace vorla
