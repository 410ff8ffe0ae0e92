#include "saved_page_job.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "recording_extraction_port.h"
#include "refusal_markers.h"
#include "saved_page_port.h"
#include "site_profile.h"

#include <memory>

namespace vorla {

namespace {

// The saved page as the extraction reads it.
ProductPage productOf(const SavedPage& page) {
    return {.text = page.text,
            .address = page.address,
            .finalAddress = page.address,
            .site = page.site,
            .shownByBrowser = true};
}

// A saved login or security check page: by any address it gives for itself, or by its markers.
std::optional<Refusal> refusalOf(const SavedPage& page) {
    const ProductPage product = productOf(page);
    if (std::optional<Refusal> refusal = PageRefusal(product, ""))
        return refusal;
    for (const std::string& address : page.addresses) {
        if (std::optional<Refusal> refusal = PageRefusal(product, address))
            return refusal;
    }
    return std::nullopt;
}

ExtractionEnding extract(const SavedPageRequest& request, RecordingExtractionPort& port, ExtractionResult& result) {
    port.showProgress(ExtractionStep::ReadingSavedPage);
    SavedPageResult read = ReadSavedPage(request.file);
    if (const auto* error = std::get_if<SavedPageError>(&read))
        return SavedPageErrorEnding(*error);
    const SavedPage& page = std::get<SavedPage>(read);
    result.site = page.site;
    result.encoding = ReplyEncoding(page.site);
    if (std::optional<Refusal> refusal = refusalOf(page)) {
        result.detail = refusal->reason;
        return ExtractionEnding::Refused;
    }
    if (page.address.empty())
        return ExtractionEnding::NoProductAddress;

    CookieJar ownJar;
    auto client = std::make_unique<HttpClient>(PageRequestProfile(), request.transport,
                                               request.cookieJar != nullptr ? request.cookieJar : &ownJar);
    client->setStop(request.stop);
    SavedPagePort saved(port, page.address);
    HttpDocumentSource documents(std::move(client), result.encoding);
    // The page's own result is the job's: the same site, read the same way; the rows the job added are counted
    // at its boundary.
    result = ExtractFromPage(productOf(page), saved, documents, request.stop);
    return result.ending;
}

} // namespace

ExtractionEnding SavedPageErrorEnding(SavedPageError error) {
    switch (error) {
    case SavedPageError::Unreadable:
        return ExtractionEnding::SavedPageUnreadable;
    case SavedPageError::TooLarge:
        return ExtractionEnding::SavedPageTooLarge;
    case SavedPageError::TooComplex:
        return ExtractionEnding::SavedPageTooComplex;
    case SavedPageError::NotAPage:
        break;
    }
    return ExtractionEnding::NotASavedPage;
}

ExtractionResult RunSavedPageExtraction(const SavedPageRequest& request, ExtractionPort& port) {
    RecordingExtractionPort recording(port);
    ExtractionResult result;
    return GuardExtraction(recording, nullptr, result, [&] { return extract(request, recording, result); });
}

} // namespace vorla
