#include "browser_page_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "recording_extraction_port.h"
#include "refusal_markers.h"
#include "saved_page_job.h"
#include "saved_page_port.h"
#include "text_decode.h"

#include <memory>

namespace vorla {

namespace {

using Kind = ExtractionOutcome::Kind;

Kind extract(const BrowserPage& page, RecordingExtractionPort& port, const TransportTemplate& transport,
             CookieJar& pageJar, std::string_view helpAddress) {
    port.showStatus(std::string(kReadingSavedPageStatus));
    if (FindRefusal(page.address, page.html, page.site)) {
        port.setExtractEnabled(true);
        port.showMessage(std::string(kRefusalMessage));
        port.showStatus(std::string(kRefusalStatus));
        return Kind::Refused;
    }
    SavedPagePort saved(port, page.address);
    HttpDocumentSource documents(std::make_unique<HttpClient>(PageRequestProfile(), transport, &pageJar),
                                 ReplyEncoding(page.site));
    const ProductPage product{.text = page.html,
                              .address = page.address,
                              .finalAddress = page.address,
                              .site = page.site,
                              .shownByBrowser = true};
    return ExtractFromPage(product, saved, documents, helpAddress).kind;
}

} // namespace

ExtractionOutcome RunBrowserPageExtraction(const BrowserPage& page, ExtractionPort& port,
                                           const TransportTemplate& transport, CookieJar& pageJar,
                                           std::string_view helpAddress) {
    RecordingExtractionPort recording(port);
    return GuardExtraction(recording, nullptr,
                           [&] { return extract(page, recording, transport, pageJar, helpAddress); });
}

} // namespace vorla
