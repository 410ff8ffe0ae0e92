#include "saved_page_job.h"

#include "site_profile.h"

#include "extraction_guard.h"
#include "http_document_source.h"
#include "page_extraction.h"
#include "recording_extraction_port.h"
#include "refusal_markers.h"
#include "saved_page_port.h"
#include "site_table.h"
#include "text_decode.h"

#include <memory>

namespace vorla {

namespace {

using Kind = ExtractionOutcome::Kind;

Kind showFailure(ExtractionPort& port, const std::string& message) {
    port.setExtractEnabled(true);
    port.showMessage(message);
    port.showStatus(message.substr(0, message.find("\r\n")));
    return Kind::Failed;
}

// A saved login or security check page: by any address it gives for itself, or by its markers.
bool isRefusal(const SavedPage& page) {
    if (FindRefusal("", page.text, page.site))
        return true;
    for (const std::string& address : page.addresses) {
        if (FindRefusal(address, page.text, page.site))
            return true;
    }
    return false;
}

Kind extract(const std::filesystem::path& file, RecordingExtractionPort& port, const TransportTemplate& transport,
             CookieJar& cookieJar, std::string_view helpAddress) {
    port.showStatus(std::string(kReadingSavedPageStatus));
    SavedPageResult result = ReadSavedPage(file);
    if (const auto* error = std::get_if<SavedPageError>(&result))
        return showFailure(port, SavedPageErrorMessage(*error));
    const SavedPage& page = std::get<SavedPage>(result);
    if (isRefusal(page)) {
        port.setExtractEnabled(true);
        port.showMessage(std::string(kRefusalMessage));
        port.showStatus(std::string(kRefusalStatus));
        return Kind::Refused;
    }
    if (page.address.empty())
        return showFailure(port, NoProductAddressMessage());

    SavedPagePort saved(port, page.address);
    HttpDocumentSource documents(std::make_unique<HttpClient>(PageRequestProfile(), transport, &cookieJar),
                                 ReplyEncoding(page.site));
    const ProductPage product{.text = page.text,
                              .address = page.address,
                              .finalAddress = page.address,
                              .site = page.site,
                              .shownByBrowser = true};
    return ExtractFromPage(product, saved, documents, helpAddress).kind;
}

} // namespace

std::string NoProductAddressMessage() {
    std::string markers;
    for (const SiteProfile* site : AllSites()) {
        for (const std::string& marker : site->markers)
            markers += (markers.empty() ? "" : "  ") + marker;
    }
    return "保存的网页中没有找到商品详情页地址，无法识别网站！\r\n"
           "请在浏览器中打开商品详情页本身再保存。支持的详情页地址含有：\r\n" +
           markers;
}

std::string SavedPageErrorMessage(SavedPageError error) {
    switch (error) {
    case SavedPageError::Unreadable:
        return std::string(kSavedPageUnreadableMessage);
    case SavedPageError::TooLarge:
        return std::string(kSavedPageTooLargeMessage);
    case SavedPageError::NotAPage:
        break;
    }
    return std::string(kNotASavedPageMessage);
}

ExtractionOutcome RunSavedPageExtraction(const std::filesystem::path& file, ExtractionPort& port,
                                         const TransportTemplate& transport, CookieJar& cookieJar,
                                         std::string_view helpAddress) {
    RecordingExtractionPort recording(port);
    return GuardExtraction(recording, nullptr,
                           [&] { return extract(file, recording, transport, cookieJar, helpAddress); });
}

} // namespace vorla
