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
    RunExtraction(address, site, port, transport, cookieJar, "");
    ProductExtraction result;
    result.list = std::move(port.list());
    const bool counted = port.lastStatus() == ExtractionCountMessage(result.list.count());
    result.outcome = counted ? ProductExtraction::Outcome::Listed : ProductExtraction::Outcome::Failed;
    result.text = port.messages().empty() ? port.lastStatus() : oneLine(port.messages().back());
    if (result.text.empty())
        result.text = "the extraction ended without a word";
    return result;
}

} // namespace vorla
