#include "page_extraction.h"

#include "container_pictures.h"
#include "description_address.h"
#include "extraction_guard.h"
#include "extraction_texts.h"
#include "page_layout_reader.h"
#include "page_standards.h"
#include "picture_address.h"
#include "recording_extraction_port.h"
#include "refusal_markers.h"
#include "rule_book.h"

#include <optional>

namespace vorla {

namespace {

using Option = ExtractionPort::Option;
using Kind = ExtractionOutcome::Kind;

// One run over one page. Each path that ends the job says how it ended; the outcome follows from that and from
// the rows the run added.
class PageExtraction {
public:
    PageExtraction(const ProductPage& page, RecordingExtractionPort& port, DocumentSource& documents,
                   std::string_view helpAddress)
        : m_page(page), m_port(port), m_documents(documents), m_helpAddress(helpAddress),
          m_rules(RuleBook::forSite(page.site)), m_layouts(page.asLayoutsRead(), page.site),
          m_standards(page.asLayoutsRead(), page.finalAddress.empty() ? page.address : page.finalAddress, page.site) {}

    Kind run();

private:
    std::string_view finalAddress() const {
        return m_page.finalAddress.empty() ? std::string_view(m_page.address) : m_page.finalAddress;
    }
    bool mainAndColour() { return m_port.readOption(Option::MainAndColour); }
    void listGallery();
    bool listSwatches();
    const ShownPage& shownPage() {
        if (!m_shown)
            m_shown.emplace(m_page.text);
        return *m_shown;
    }
    Kind listInPageDescription();
    Kind listSeparateDescription();
    bool listContainer(bool videoFirst);
    void listVideo();
    Kind listDocument(const std::string& text, std::string_view layoutText);
    Kind descriptionUnavailable();
    Kind end(Kind kind) {
        m_documents.release();
        m_port.setExtractEnabled(true);
        return kind;
    }
    Kind showCount() {
        m_port.showStatus(ExtractionCountMessage(m_port.rowCount()));
        return Kind::Listed;
    }

    const ProductPage& m_page;
    RecordingExtractionPort& m_port;
    DocumentSource& m_documents;
    std::string_view m_helpAddress;
    const SiteRules& m_rules;
    PageLayoutReader m_layouts;       // today's layouts, for what the site's rules find nothing for
    PageStandards m_standards;        // what every page carries, for what the layouts find nothing for either
    std::optional<ShownPage> m_shown; // a page the browser has shown, parsed when first read
};

Kind PageExtraction::run() {
    if (FindRefusal(finalAddress(), m_page.text, m_page.site)) {
        end(Kind::Refused);
        m_port.showMessage(std::string(kRefusalMessage));
        m_port.showStatus(std::string(kRefusalStatus));
        return Kind::Refused;
    }
    if (mainAndColour())
        listGallery();
    return m_rules.descriptionInPage ? listInPageDescription() : listSeparateDescription();
}

void PageExtraction::listGallery() {
    RuleBook::apply(m_port, m_page.text, m_rules.gallery, m_page.site);
    if (m_port.offered(PictureKind::MainPicture) == 0 && !m_layouts.listPictures(m_port, LayoutSection::Gallery))
        m_standards.listPictures(m_port);
    if (m_port.offered(PictureKind::ColourPicture) == 0 && !listSwatches())
        m_layouts.listPictures(m_port, LayoutSection::Colour);
}

// The colour swatches that the site's scripts rendered into a page the browser has shown, as the original pictures
// behind the swatches' sized copies; false, with nothing listed, when there are none.
bool PageExtraction::listSwatches() {
    if (!m_page.shownByBrowser || ColourContainers(m_page.site).empty())
        return false;
    std::vector<std::string> pictures =
        shownPage().pictures(ColourContainers(m_page.site), m_page.site, finalAddress(), false);
    for (std::string& picture : pictures) {
        StripSizedCopySuffix(picture);
        m_port.appendIfNew(PictureKind::ColourPicture, picture);
    }
    return !pictures.empty();
}

Kind PageExtraction::listInPageDescription() {
    listVideo();
    const int offered = m_port.offered(PictureKind::DescriptionPicture);
    RuleBook::apply(m_port, m_page.text, m_rules.inPageDescription, m_page.site);
    if (m_port.offered(PictureKind::DescriptionPicture) == offered)
        listContainer(false);
    end(Kind::Listed);
    return showCount();
}

// Lists the pictures of the description container of a page the browser has shown (the video row first when
// asked); false, with nothing listed, when there are none.
bool PageExtraction::listContainer(bool videoFirst) {
    if (!m_page.shownByBrowser || DescriptionContainers(m_page.site).empty())
        return false;
    const std::vector<std::string> pictures = shownPage().pictures(
        DescriptionContainers(m_page.site), m_page.site, finalAddress(), m_port.readOption(Option::Background));
    if (pictures.empty())
        return false;
    if (videoFirst)
        listVideo();
    for (const std::string& picture : pictures)
        m_port.appendIfNew(PictureKind::DescriptionPicture, picture);
    return true;
}

Kind PageExtraction::listSeparateDescription() {
    if (listContainer(true)) {
        showCount();
        return end(Kind::Listed);
    }
    std::string address = FindDescriptionAddress(m_page.text, m_page.site, m_page.address);
    if (address.empty())
        address = m_layouts.address(LayoutSection::DescriptionAddress);
    if (address.empty()) {
        // An anchor with nothing usable after it is an empty address; a page without the anchor names no
        // document at all, which the user learns as a description that cannot be had, without a request for an
        // address made up from the wrong part of the page.
        if (!HasDescriptionAnchor(m_page.text, m_page.site)) {
            listVideo();
            return descriptionUnavailable();
        }
        m_port.showStatus(std::string(kNoDescriptionAddressStatus));
        return end(Kind::Failed);
    }
    listVideo();
    std::optional<std::string> document = m_documents.fetch(address);
    if (!document)
        return descriptionUnavailable();
    return listDocument(*document, m_documents.layoutText());
}

// The site's video marker first; today's layouts where the site has none or the page lacks it, then what every
// page carries. The option is read where the site's rule reads it, and otherwise only when a video was found.
void PageExtraction::listVideo() {
    const bool siteRule = m_rules.video.builder != VideoAddressBuilder::None;
    if (siteRule) {
        if (!mainAndColour())
            return;
        if (auto video = RuleBook::videoAddress(m_rules.video, m_page.text)) {
            m_port.appendRow(PictureKind::ProductVideo, *video);
            return;
        }
    }
    std::string video = m_layouts.address(LayoutSection::Video);
    if (video.empty())
        video = m_standards.videoAddress();
    if (!video.empty() && (siteRule || mainAndColour()))
        m_port.appendRow(PictureKind::ProductVideo, video);
}

Kind PageExtraction::listDocument(const std::string& text, std::string_view layoutText) {
    if (!text.empty()) {
        const int before = m_port.offered(PictureKind::DescriptionPicture);
        RuleBook::apply(m_port, RuleBook::prepare(text, m_rules.preparation), m_rules.documentDescription, m_page.site,
                        [this](RuleCondition condition) {
                            return condition == RuleCondition::BackgroundOption &&
                                   m_port.readOption(Option::Background);
                        });
        if (m_port.offered(PictureKind::DescriptionPicture) == before)
            m_layouts.listDescriptionPictures(m_port, layoutText.empty() ? std::string_view(text) : layoutText);
    }
    // An empty document ends with the count message too, so that the fetching text does not stay on the status
    // line after the job has ended.
    showCount();
    return end(Kind::Listed);
}

Kind PageExtraction::descriptionUnavailable() {
    end(Kind::Failed);
    m_port.showMessage(std::string(kDescriptionFailedMessage));
    m_port.showStatus(std::string(m_documents.failureStatus()));
    if (m_page.site == kSite1688 && !m_helpAddress.empty())
        m_port.openAddress(std::string(m_helpAddress));
    return Kind::Failed;
}

} // namespace

ExtractionOutcome ExtractFromPage(const ProductPage& page, ExtractionPort& port, DocumentSource& documents,
                                  std::string_view helpAddress) {
    RecordingExtractionPort recording(port);
    return GuardExtraction(recording, &documents, [&] {
        recording.pageArrived(page.asLayoutsRead());
        return PageExtraction(page, recording, documents, helpAddress).run();
    });
}

} // namespace vorla
