#include "saved_page_job.h"

#include "container_pictures.h"
#include "description_address.h"
#include "extraction_job.h"
#include "rule_book.h"
#include "saved_page_port.h"
#include "site_table.h"
#include "text_decode.h"

#include <memory>

namespace vorla {

namespace {

using Option = ExtractionPort::Option;

void showFailure(ExtractionPort& port, const std::string& message) {
    port.setExtractEnabled(true);
    port.showMessage(message);
    port.showStatus(message.substr(0, message.find("\r\n")));
}

// The pictures of one saved page, listed through a port that keeps them web addresses.
class SavedPageRun {
public:
    SavedPageRun(const SavedPage& page, ExtractionPort& window, std::string_view helpAddress)
        : m_page(page), m_port(window, page.address), m_helpAddress(helpAddress),
          m_rules(RuleBook::forSite(page.site)) {}

    void run(const TransportTemplate& transport, CookieJar& cookieJar);

private:
    bool listContainer();
    void listVideo();
    void listDescriptionDocument(const std::string& address, const TransportTemplate& transport, CookieJar& cookieJar);
    void end() { m_port.setExtractEnabled(true); }
    void showCount() { m_port.showStatus(ExtractionCountMessage(m_port.rowCount())); }

    const SavedPage& m_page;
    SavedPagePort m_port;
    std::string_view m_helpAddress;
    const SiteRules& m_rules;
};

void SavedPageRun::run(const TransportTemplate& transport, CookieJar& cookieJar) {
    if (m_port.readOption(Option::MainAndColour))
        RuleBook::apply(m_port, m_page.text, m_rules.gallery, m_page.site);

    if (m_rules.descriptionInPage) {
        const int before = m_port.addedRows();
        RuleBook::apply(m_port, m_page.text, m_rules.inPageDescription, m_page.site);
        if (m_port.addedRows() == before)
            listContainer();
        end();
        showCount();
        return;
    }
    if (listContainer()) {
        showCount();
        end();
        return;
    }
    const std::string address = FindDescriptionAddress(m_page.text, m_page.site, m_page.address);
    if (address.empty()) {
        m_port.showStatus(std::string(kNoDescriptionAddressStatus));
        end();
        return;
    }
    listVideo();
    listDescriptionDocument(address, transport, cookieJar);
}

// Lists the pictures of the page's description container, with the video row before them; false (and nothing
// listed) when the page holds no such pictures.
bool SavedPageRun::listContainer() {
    const bool background = m_port.readOption(Option::Background);
    const std::vector<std::string> pictures = ContainerPictures(m_page.text, m_page.site, m_page.address, background);
    if (pictures.empty())
        return false;
    if (!m_rules.descriptionInPage)
        listVideo();
    for (const std::string& picture : pictures)
        m_port.appendIfNew(PictureKind::DescriptionPicture, picture);
    return true;
}

void SavedPageRun::listVideo() {
    if (m_rules.video.builder == VideoAddressBuilder::None || !m_port.readOption(Option::MainAndColour))
        return;
    if (auto video = RuleBook::videoAddress(m_rules.video, m_page.text))
        m_port.appendRow(PictureKind::ProductVideo, *video);
}

void SavedPageRun::listDescriptionDocument(const std::string& address, const TransportTemplate& transport,
                                           CookieJar& cookieJar) {
    m_port.showStatus(std::string(kFetchingStatus));
    auto client = std::make_unique<HttpClient>(PageRequestProfile(), transport, &cookieJar);
    std::string reply;
    if (client->get(address, reply)) {
        client.reset();
        end();
        m_port.showMessage(std::string(kDescriptionFailedMessage));
        m_port.showStatus(std::string(kDescriptionFailedStatus));
        if (m_page.site == kSite1688 && !m_helpAddress.empty())
            m_port.openAddress(std::string(m_helpAddress));
        return;
    }
    client.reset();
    const std::string document = DecodeText(reply, ReplyEncoding(m_page.site));
    if (!document.empty()) {
        RuleBook::apply(m_port, RuleBook::prepare(document, m_rules.preparation), m_rules.documentDescription,
                        m_page.site, [this](RuleCondition condition) {
                            return condition == RuleCondition::BackgroundOption &&
                                   m_port.readOption(Option::Background);
                        });
    }
    showCount();
    end();
}

} // namespace

std::string NoProductAddressMessage() {
    std::string markers;
    for (const SiteMarkers& row : SiteTable()) {
        for (const std::string& marker : row.markers)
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

void RunSavedPageExtraction(const std::filesystem::path& file, ExtractionPort& port, const TransportTemplate& transport,
                            CookieJar& cookieJar, std::string_view helpAddress) {
    try {
        port.showStatus(std::string(kReadingSavedPageStatus));
        SavedPageResult result = ReadSavedPage(file);
        if (const auto* error = std::get_if<SavedPageError>(&result)) {
            showFailure(port, SavedPageErrorMessage(*error));
            return;
        }
        const SavedPage& page = std::get<SavedPage>(result);
        if (page.address.empty()) {
            showFailure(port, NoProductAddressMessage());
            return;
        }
        SavedPageRun(page, port, helpAddress).run(transport, cookieJar);
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
    } catch (...) {
        try {
            port.setExtractEnabled(true);
        } catch (...) {
        }
    }
}

} // namespace vorla
