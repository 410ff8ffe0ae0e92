#include "extraction_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "refusal_markers.h"
#include "text_decode.h"
#include "text_util.h"

#include <future>
#include <memory>
#include <optional>

namespace vorla {

namespace {

using Kind = ExtractionOutcome::Kind;

// An error page's text never needs more bytes than this to fill kStatusTextLimit characters.
constexpr std::size_t kStatusBytesDecoded = 4 * kStatusTextLimit;

// Below this size a page is decoded on the job's own thread: starting another would cost more than it saves.
constexpr std::size_t kDecodeAlongsideBytes = 512 * 1024;

// A page that today's layouts read as it arrived (see LayoutReading) is decoded on another thread while the
// layouts parse its JSON objects on this one: on a large page of today's the two take about as long. Where no
// thread can be started, the page is decoded here after the parse.
std::string decodeWhileLayoutsRead(std::string& reply, TextEncoding encoding, PageLayoutReader& layouts) {
    auto decoded = std::async(std::launch::async | std::launch::deferred,
                              [&reply, encoding] { return DecodeReply(reply, encoding); });
    layouts.readObjects();
    return decoded.get();
}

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
        if (const HttpResult got = client->get(address, reply); !got) {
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
        const std::string_view layoutText = LayoutReading(reply, encoding);
        const bool alongside = !layoutText.empty() && reply.size() >= kDecodeAlongsideBytes;
        std::optional<PageLayoutReader> layouts;
        if (alongside)
            layouts.emplace(layoutText, site);
        const std::string page =
            alongside ? decodeWhileLayoutsRead(reply, encoding, *layouts) : DecodeReply(reply, encoding);
        ProductPage product{page, address, client->finalAddress(), site, layoutText, layouts ? &*layouts : nullptr};
        HttpDocumentSource documents(std::move(client), encoding);
        return ExtractFromPage(product, recording, documents, helpAddress).kind;
    });
}

} // namespace vorla
