#include "product_extraction.h"

#include "batch_extraction_port.h"
#include "extraction_job.h"

namespace vorla {

namespace {

// A message box's lines as one line of text.
std::string oneLine(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, " ");
    return text;
}

} // namespace

ProductExtraction ExtractProduct(const std::string& address, SiteCode site, bool mainAndColour, bool background,
                                 const TransportTemplate& transport, CookieJar& cookieJar) {
    BatchExtractionPort port(mainAndColour, background);
    const ExtractionOutcome outcome = RunExtraction(address, site, port, transport, cookieJar, "");
    ProductExtraction result;
    result.list = std::move(port.list());
    result.title = port.title();
    switch (outcome.kind) {
    case ExtractionOutcome::Kind::Listed:
        result.outcome = ProductExtraction::Outcome::Listed;
        result.text = outcome.text;
        break;
    case ExtractionOutcome::Kind::Refused:
        // The status line's short word; the message box says the same at length.
        result.outcome = ProductExtraction::Outcome::Refused;
        result.text = outcome.text;
        break;
    case ExtractionOutcome::Kind::Failed:
    case ExtractionOutcome::Kind::Closed:
        result.outcome = ProductExtraction::Outcome::Failed;
        result.text = port.messages().empty() ? port.lastStatus() : oneLine(port.messages().back());
        break;
    }
    if (result.text.empty())
        result.text = "the extraction ended without a word";
    return result;
}

} // namespace vorla
