#include "extraction_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "refusal_markers.h"
#include "reply_decoder.h"
#include "site_profile.h"
#include "text_decode.h"

#include <memory>

namespace vorla {

namespace {

// A site may refuse with an error reply too (a denial page with status 403): that is a refusal like any other.
std::optional<Refusal> refusedWithError(const HttpFailure& failure, const std::string& finalAddress, SiteCode site,
                                        TextEncoding encoding) {
    if (failure.kind != HttpFailure::Kind::Http)
        return std::nullopt;
    return FindRefusal(finalAddress, DecodeText(failure.message, encoding), site);
}

// How a page that could not be fetched ends the job. An error page's body is kept only as far as the status line
// can show it: the front end never receives more.
ExtractionEnding pageFailed(HttpFailure failure, const std::string& finalAddress, ExtractionResult& result) {
    if (std::optional<Refusal> refusal = refusedWithError(failure, finalAddress, result.site, result.encoding)) {
        result.detail = refusal->reason;
        return EndingOf(refusal->kind);
    }
    if (failure.kind == HttpFailure::Kind::Stopped)
        return ExtractionEnding::Stopped;
    if (failure.message.size() > kFailureBodyKept)
        failure.message.resize(kFailureBodyKept);
    const long status = failure.kind == HttpFailure::Kind::Http ? failure.status : 0;
    result.failure = std::move(failure);
    if (status == 404 || status == 410)
        return ExtractionEnding::Gone;
    if (status == 429 || status >= 500)
        return ExtractionEnding::SiteError;
    return ExtractionEnding::PageFailed;
}

} // namespace

ExtractionResult RunExtraction(const ExtractionRequest& request, ExtractionPort& port) {
    RecordingExtractionPort recording(port);
    const TextEncoding encoding = ReplyEncoding(request.site);
    CookieJar ownJar;
    CookieJar& cookieJar = request.cookieJar != nullptr ? *request.cookieJar : ownJar;
    // Set member by member: gcc 12 takes a designated initializer that skips the strings for one that leaves them
    // uninitialised.
    ExtractionResult result;
    result.site = request.site;
    result.encoding = encoding;
    // The client lives inside the body, so that a failure lets go of it before the job returns.
    return GuardExtraction(recording, nullptr, result, [&] {
        recording.showProgress(ExtractionStep::FetchingPage);
        std::unique_ptr<HttpClient> owned;
        if (request.client == nullptr)
            owned = std::make_unique<HttpClient>(PageRequestProfile(), request.transport, &cookieJar);
        HttpClient& client = request.client != nullptr ? *request.client : *owned;
        client.setStop(request.stop);
        std::string reply; // the page's bytes, which today's layouts may read; the document source keeps its own
        ReplyDecoder decoder(reply, encoding);
        if (const HttpResult got = client.get(request.address, decoder, reply); !got) {
            const std::string finalAddress = client.finalAddress();
            owned.reset();
            return pageFailed(got.error(), finalAddress, result);
        }
        const std::string page = decoder.finish();
        ProductPage product{page, request.address, client.finalAddress(), request.site, decoder.layoutText()};
        HttpDocumentSource documents =
            owned ? HttpDocumentSource(std::move(owned), encoding) : HttpDocumentSource(client, encoding);
        // The page's own result is the job's: the same site, read the same way; the rows the job added are counted
        // at its boundary.
        result = ExtractFromPage(product, recording, documents, request.stop);
        return result.ending;
    });
}

} // namespace vorla
