#include "extraction_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "refusal_markers.h"
#include "reply_decoder.h"
#include "site_profile.h"
#include "text_decode.h"
#include "text_util.h"

#include <memory>

namespace vorla {

namespace {

using Kind = ExtractionOutcome::Kind;

// An error page's text never needs more bytes than this to fill kStatusTextLimit characters.
constexpr std::size_t kStatusBytesDecoded = 4 * kStatusTextLimit;

// A site may refuse with an error reply too (a denial page with status 403): that is a refusal like any other.
bool refusedWithError(const HttpFailure& failure, const std::string& finalAddress, SiteCode site,
                      TextEncoding encoding) {
    if (failure.kind != HttpFailure::Kind::Http)
        return false;
    return FindRefusal(finalAddress, DecodeText(failure.message, encoding), site).has_value();
}

} // namespace

// An error page without text shows its status, so that the status line never goes blank. libcurl's messages are
// ASCII. A long error page is cut here, on the job's thread: the window never receives more than it can show.
std::string PageFailureText(const HttpFailure& failure, TextEncoding encoding) {
    switch (failure.kind) {
    case HttpFailure::Kind::Http:
        break;
    case HttpFailure::Kind::TooLarge:
        return std::string(kPageTooLargeStatus);
    case HttpFailure::Kind::Deadline:
        return std::string(kPageDeadlineStatus);
    case HttpFailure::Kind::BadAddress:
        return std::string(kBadAddressStatus);
    case HttpFailure::Kind::Transport:
        return failure.message;
    }
    const std::string_view bytes = std::string_view(failure.message).substr(0, kStatusBytesDecoded);
    const std::string text = DecodeText(bytes, encoding);
    if (text::isBlank(text))
        return "HTTP " + std::to_string(failure.status);
    return std::string(text::firstChars(text, kStatusTextLimit));
}

std::string ExtractionCountMessage(int rowCount) {
    return "图片链接提取完毕！提取到图片 " + std::to_string(rowCount) + " 张。";
}

ExtractionOutcome RunExtraction(const std::string& address, SiteCode site, ExtractionPort& port,
                                const TransportTemplate& transport, CookieJar& cookieJar,
                                std::string_view helpAddress) {
    RecordingExtractionPort recording(port);
    const TextEncoding encoding = ReplyEncoding(site);
    // The client lives inside the body, so that a failure lets go of it before the extract button comes back.
    return GuardExtraction(recording, nullptr, [&] {
        recording.showStatus(std::string(kFetchingStatus));
        auto client = std::make_unique<HttpClient>(PageRequestProfile(), transport, &cookieJar);
        std::string reply; // the page's bytes, which today's layouts may read; the document source keeps its own
        ReplyDecoder decoder(reply, encoding);
        if (const HttpResult got = client->get(address, decoder, reply); !got) {
            const HttpFailure failure = got.error();
            const std::string finalAddress = client->finalAddress();
            client.reset();
            if (refusedWithError(failure, finalAddress, site, encoding)) {
                recording.setExtractEnabled(true);
                recording.showMessage(std::string(kRefusalMessage));
                recording.showStatus(std::string(kRefusalStatus));
                return Kind::Refused;
            }
            recording.setExtractEnabled(true);
            recording.showStatus(PageFailureText(failure, encoding));
            return Kind::Failed;
        }
        const std::string page = decoder.finish();
        ProductPage product{page, address, client->finalAddress(), site, decoder.layoutText()};
        HttpDocumentSource documents(std::move(client), encoding);
        return ExtractFromPage(product, recording, documents, helpAddress).kind;
    });
}

} // namespace vorla
