#include "product_extraction.h"

#include "batch_extraction_port.h"
#include "extraction_job.h"
#include "extraction_reason.h"
#include "saved_page_job.h"
#include "stop_request.h"

#include <algorithm>

namespace vorla {

namespace {

ProductExtraction::Outcome outcomeOf(const ExtractionResult& result) {
    if (result.ending == ExtractionEnding::Listed || IsPartialListing(result))
        return ProductExtraction::Outcome::Listed;
    if (result.ending == ExtractionEnding::Refused)
        return ProductExtraction::Outcome::Refused;
    if (result.ending == ExtractionEnding::Gone)
        return ProductExtraction::Outcome::Gone;
    return ProductExtraction::Outcome::Failed;
}

// Whether a page's failure may pass on its own, so that the page is worth trying again.
bool worthTryingAgain(const ExtractionResult& result) {
    return result.ending == ExtractionEnding::SiteError ||
           (result.ending == ExtractionEnding::PageFailed && result.failure.transient);
}

std::chrono::milliseconds waitBefore(const ExtractionResult& result, const ProductRequest& request, int attempt) {
    constexpr long kLongestWaitSeconds = 60;
    if (result.failure.retryAfter > 0)
        return std::chrono::seconds(std::min(result.failure.retryAfter, kLongestWaitSeconds));
    return request.retryWait * attempt;
}

} // namespace

ProductExtraction ExtractProduct(const ProductRequest& request) {
    BatchExtractionPort port(request.mainAndColour, request.background);
    ProductExtraction extraction;
    for (int attempt = 1;; ++attempt) {
        port = BatchExtractionPort(request.mainAndColour, request.background);
        if (!request.savedPage.empty()) {
            extraction.result = RunSavedPageExtraction({.file = request.savedPage,
                                                        .transport = request.transport,
                                                        .cookieJar = request.cookieJar,
                                                        .stop = request.stop},
                                                       port);
            break;
        }
        extraction.result = RunExtraction({.address = request.address,
                                           .site = request.site,
                                           .transport = request.transport,
                                           .cookieJar = request.cookieJar,
                                           .stop = request.stop,
                                           .client = request.client},
                                          port);
        if (attempt >= request.tries || !worthTryingAgain(extraction.result) ||
            !StopRequest::sleepFor(waitBefore(extraction.result, request, attempt)))
            break;
    }
    extraction.outcome = outcomeOf(extraction.result);
    extraction.partial = IsPartialListing(extraction.result);
    extraction.reason = ExtractionReasonCode(extraction.result);
    extraction.text = ExtractionReasonText(extraction.result);
    extraction.list = std::move(port.list());
    extraction.title = port.title();
    return extraction;
}

ProductExtraction ExtractProduct(const std::string& address, SiteCode site, bool mainAndColour, bool background,
                                 const TransportTemplate& transport, CookieJar& cookieJar) {
    return ExtractProduct({.address = address,
                           .site = site,
                           .mainAndColour = mainAndColour,
                           .background = background,
                           .transport = transport,
                           .cookieJar = &cookieJar});
}

} // namespace vorla
