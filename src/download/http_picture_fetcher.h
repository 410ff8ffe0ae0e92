#pragma once

#include "http_client.h"
#include "picture_fetcher.h"

namespace vorla {

// The picture fetcher of a real download: one HttpClient with PictureRequestProfile (redirects fail, connections
// to the same host stay open) over the window's transport template.
class HttpPictureFetcher : public PictureFetcher {
public:
    // With a jar, its cookies go with the requests (those of a page from the browser).
    explicit HttpPictureFetcher(const TransportTemplate& transport,
                                const RequestProfile& profile = PictureRequestProfile(), CookieJar* jar = nullptr);
    HttpResult get(const std::string& address, BodySink& sink) override;
    void setStop(std::stop_token stop) override { m_client.setStop(std::move(stop)); }

    // The factory the window hands to StartDownload; it keeps its own copy of the template.
    static PictureFetcherFactory factory(TransportTemplate transport, std::shared_ptr<CookieJar> jar = nullptr);

private:
    HttpClient m_client;
};

} // namespace vorla
