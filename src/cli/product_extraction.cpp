#include "product_extraction.h"

#include "batch_extraction_port.h"
#include "extraction_job.h"
#include "extraction_reason.h"

namespace vorla {

namespace {

ProductExtraction::Outcome outcomeOf(const ExtractionResult& result) {
    if (result.ending == ExtractionEnding::Listed || IsPartialListing(result))
        return ProductExtraction::Outcome::Listed;
    if (result.ending == ExtractionEnding::Refused)
        return ProductExtraction::Outcome::Refused;
    return ProductExtraction::Outcome::Failed;
}

} // namespace

ProductExtraction ExtractProduct(const ProductRequest& request) {
    BatchExtractionPort port(request.mainAndColour, request.background);
    ProductExtraction extraction;
    extraction.result = RunExtraction({.address = request.address,
                                       .site = request.site,
                                       .transport = request.transport,
                                       .cookieJar = request.cookieJar,
                                       .stop = request.stop},
                                      port);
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
