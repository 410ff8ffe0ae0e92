#include "browser_page_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "recording_extraction_port.h"
#include "saved_page_port.h"
#include "site_profile.h"

#include <memory>

namespace vorla {

namespace {

ExtractionEnding extract(const BrowserPage& page, RecordingExtractionPort& port, const TransportTemplate& transport,
                         CookieJar& pageJar, std::stop_token stop, ExtractionResult& result) {
    port.showProgress(ExtractionStep::ReadingSavedPage);
    auto client = std::make_unique<HttpClient>(PageRequestProfile(), transport, &pageJar);
    client->setStop(stop);
    SavedPagePort saved(port, page.address);
    HttpDocumentSource documents(std::move(client), result.encoding);
    const ProductPage product{.text = page.html,
                              .address = page.address,
                              .finalAddress = page.address,
                              .site = page.site,
                              .shownByBrowser = true};
    // The page's own result is the job's: the same site, read the same way; the rows the job added are counted
    // at its boundary.
    result = ExtractFromPage(product, saved, documents, std::move(stop));
    return result.ending;
}

} // namespace

ExtractionResult RunBrowserPageExtraction(const BrowserPage& page, ExtractionPort& port,
                                          const TransportTemplate& transport, CookieJar& pageJar,
                                          std::stop_token stop) {
    RecordingExtractionPort recording(port);
    ExtractionResult result;
    result.site = page.site;
    result.encoding = ReplyEncoding(page.site);
    return GuardExtraction(recording, nullptr, result,
                           [&] { return extract(page, recording, transport, pageJar, stop, result); });
}

} // namespace vorla
