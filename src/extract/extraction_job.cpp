#include "extraction_job.h"

#include "description_address.h"
#include "rule_book.h"
#include "text_decode.h"
#include "text_util.h"

#include <memory>

namespace vorla {

namespace {

using Option = ExtractionPort::Option;

// An error page's text never needs more bytes than this to fill kStatusTextLimit characters.
constexpr std::size_t kStatusBytesDecoded = 4 * kStatusTextLimit;

std::string_view descriptionFailureStatus(HttpFailure::Kind kind) {
    switch (kind) {
    case HttpFailure::Kind::TooLarge:
        return kPageTooLargeStatus;
    case HttpFailure::Kind::Deadline:
        return kPageDeadlineStatus;
    default:
        return kDescriptionFailedStatus;
    }
}

// One run of the job. The client lives from the first request until the job ends; end() releases it before the
// extract button comes back, so that a new extraction never meets this one's connection.
class ExtractionRun {
public:
    ExtractionRun(const std::string& address, SiteCode site, ExtractionPort& port, std::string_view helpAddress)
        : m_address(address), m_site(site), m_port(port), m_helpAddress(helpAddress), m_encoding(ReplyEncoding(site)),
          m_rules(RuleBook::forSite(site)) {}

    void run(const TransportTemplate& transport, CookieJar& cookieJar);

private:
    void listDescriptionDocument(const std::string& descriptionAddress);
    void end() {
        m_client.reset();
        m_port.setExtractEnabled(true);
    }
    void showCount() { m_port.showStatus(ExtractionCountMessage(m_port.rowCount())); }

    const std::string& m_address;
    SiteCode m_site;
    ExtractionPort& m_port;
    std::string_view m_helpAddress;
    TextEncoding m_encoding;
    const SiteRules& m_rules;
    std::unique_ptr<HttpClient> m_client;
    std::string m_reply; // one reply buffer for both requests
};

void ExtractionRun::run(const TransportTemplate& transport, CookieJar& cookieJar) {
    m_port.showStatus(std::string(kFetchingStatus));
    m_client = std::make_unique<HttpClient>(PageRequestProfile(), transport, &cookieJar);

    if (auto failure = m_client->get(m_address, m_reply)) {
        end();
        m_port.showStatus(PageFailureText(*failure, m_encoding));
        return;
    }
    const std::string page = DecodeText(m_reply, m_encoding);

    if (m_port.readOption(Option::MainAndColour))
        RuleBook::apply(m_port, page, m_rules.gallery, m_site);

    if (m_rules.descriptionInPage) {
        RuleBook::apply(m_port, page, m_rules.inPageDescription, m_site);
        end();
        showCount();
        return;
    }

    const std::string descriptionAddress = FindDescriptionAddress(page, m_site, m_address);
    if (descriptionAddress.empty()) {
        m_port.showStatus(std::string(kNoDescriptionAddressStatus));
        end();
        return;
    }

    if (m_rules.video.builder != VideoAddressBuilder::None && m_port.readOption(Option::MainAndColour)) {
        if (auto video = RuleBook::videoAddress(m_rules.video, page))
            m_port.appendRow(PictureKind::ProductVideo, *video);
    }

    listDescriptionDocument(descriptionAddress);
}

void ExtractionRun::listDescriptionDocument(const std::string& descriptionAddress) {
    m_client->dropConnection();
    m_reply.clear();
    if (auto failure = m_client->get(descriptionAddress, m_reply)) {
        end();
        m_port.showMessage(std::string(kDescriptionFailedMessage));
        m_port.showStatus(std::string(descriptionFailureStatus(failure->kind)));
        if (m_site == kSite1688 && !m_helpAddress.empty())
            m_port.openAddress(std::string(m_helpAddress));
        return;
    }

    const std::string document = DecodeText(m_reply, m_encoding);
    if (!document.empty()) {
        RuleBook::apply(m_port, RuleBook::prepare(document, m_rules.preparation), m_rules.documentDescription, m_site,
                        [this](RuleCondition condition) {
                            return condition == RuleCondition::BackgroundOption &&
                                   m_port.readOption(Option::Background);
                        });
    }
    // An empty document ends with the count message too, so that the fetching text does not stay on the status
    // line after the job has ended.
    showCount();
    end();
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

void RunExtraction(const std::string& address, SiteCode site, ExtractionPort& port, const TransportTemplate& transport,
                   CookieJar& cookieJar, std::string_view helpAddress) {
    try {
        ExtractionRun(address, site, port, helpAddress).run(transport, cookieJar);
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
    } catch (...) {
        // Rows listed so far stay; the user may start again.
        try {
            port.setExtractEnabled(true);
        } catch (...) {
        }
    }
}

} // namespace vorla
