#include "page_extraction.h"

#include "container_pictures.h"
#include "description_address.h"
#include "extraction_guard.h"
#include "page_layout_reader.h"
#include "page_standards.h"
#include "picture_address.h"
#include "recording_extraction_port.h"
#include "refusal_markers.h"
#include "rule_book.h"
#include "site_profile.h"

#include <optional>

namespace vorla {

namespace {

using Option = ExtractionPort::Option;
using Ending = ExtractionEnding;

// One run over one page. Each path that ends the job says how it ended.
class PageExtraction {
public:
    PageExtraction(const ProductPage& page, RecordingExtractionPort& port, DocumentSource& documents,
                   std::stop_token stop, ExtractionResult& result)
        : m_page(page), m_port(port), m_documents(documents), m_stop(std::move(stop)), m_result(result),
          m_rules(RuleBook::forSite(page.site)), m_layouts(page.asLayoutsRead(), page.site),
          m_standards(page.asLayoutsRead(), page.finalAddress.empty() ? page.address : page.finalAddress, page.site) {}

    Ending run();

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
    Ending listInPageDescription();
    Ending listSeparateDescription();
    bool listContainer(bool videoFirst);
    void listVideo();
    Ending listDocument(const std::string& text, std::string_view layoutText);
    Ending descriptionUnavailable(Ending ending);
    // The job is ending: the source lets go of its connections, and the count is taken where the job lists.
    Ending end(Ending ending) {
        m_documents.release();
        if (ending == Ending::Listed)
            m_result.rowCount = m_port.rowCount();
        if (ending == Ending::Listed || ending == Ending::NoDescriptionAddress ||
            ending == Ending::DescriptionNotNamed || ending == Ending::DescriptionUnavailable)
            readRecord();
        return ending;
    }
    void readRecord();

    const ProductPage& m_page;
    RecordingExtractionPort& m_port;
    DocumentSource& m_documents;
    std::stop_token m_stop;
    ExtractionResult& m_result;
    const SiteRules& m_rules;
    PageLayoutReader m_layouts;       // today's layouts, for what the site's rules find nothing for
    PageStandards m_standards;        // what every page carries, for what the layouts find nothing for either
    std::optional<ShownPage> m_shown; // a page the browser has shown, parsed when first read
};

// A list that only counts what is offered to it, for looking at a page without listing anything.
class CountingList : public PictureListPort {
public:
    bool appendIfNew(PictureKind, const std::string&) override {
        ++offered;
        return false;
    }
    int rowCount() override { return 0; }
    int offered = 0;
};

// Whether the page holds anything of a product that its site's rules or layouts would list.
bool holdsProduct(const ProductPage& page) {
    const SiteProfile& site = ProfileOf(page.site);
    CountingList counting;
    RuleBook::apply(counting, page.text, site.rules.gallery, page.site);
    RuleBook::apply(counting, page.text, site.rules.inPageDescription, page.site);
    PageLayoutReader layouts(page.asLayoutsRead(), page.site);
    layouts.listPictures(counting, LayoutSection::Gallery);
    layouts.listPictures(counting, LayoutSection::Colour);
    const bool anchored = !site.description.anchor.empty() && HasDescriptionAnchor(page.text, page.site);
    return counting.offered > 0 || anchored || !layouts.address(LayoutSection::DescriptionAddress).empty();
}

// What the page states of its product: today's layouts first, then its standard data for what they leave empty.
void PageExtraction::readRecord() {
    ProductRecord record;
    record.address = m_page.address;
    record.site = std::string(ProfileOf(m_page.site).name);
    m_layouts.readRecord(record);
    FillStandardRecord(m_page.asLayoutsRead(), record);
    if (record.statesAnything())
        m_result.record = std::move(record);
}

Ending PageExtraction::run() {
    if (std::optional<Refusal> refusal = PageRefusal(m_page, finalAddress())) {
        m_result.detail = refusal->reason;
        return end(EndingOf(refusal->kind));
    }
    if (RedirectedHome(m_page) && !holdsProduct(m_page)) {
        m_result.redirectedHome = true;
        return end(Ending::Gone);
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

Ending PageExtraction::listInPageDescription() {
    listVideo();
    const int offered = m_port.offered(PictureKind::DescriptionPicture);
    RuleBook::apply(m_port, m_page.text, m_rules.inPageDescription, m_page.site);
    if (m_port.offered(PictureKind::DescriptionPicture) == offered)
        listContainer(false);
    return end(Ending::Listed);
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

Ending PageExtraction::listSeparateDescription() {
    if (listContainer(true))
        return end(Ending::Listed);
    std::string address = FindDescriptionAddress(m_page.text, m_page.site, m_page.address);
    if (address.empty())
        address = m_layouts.address(LayoutSection::DescriptionAddress);
    if (address.empty()) {
        // An anchor with nothing usable after it is an empty address; a page without the anchor names no
        // document at all, which the user learns as a description that cannot be had, without a request for an
        // address made up from the wrong part of the page.
        if (!HasDescriptionAnchor(m_page.text, m_page.site)) {
            listVideo();
            return descriptionUnavailable(Ending::DescriptionNotNamed);
        }
        return end(Ending::NoDescriptionAddress);
    }
    listVideo();
    if (m_stop.stop_requested())
        return end(Ending::Stopped);
    std::optional<std::string> document = m_documents.fetch(address);
    if (!document)
        return descriptionUnavailable(Ending::DescriptionUnavailable);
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

// An empty document ends with the count message too, so that the fetching text does not stay on the status line
// after the job has ended.
Ending PageExtraction::listDocument(const std::string& text, std::string_view layoutText) {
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
    return end(Ending::Listed);
}

Ending PageExtraction::descriptionUnavailable(Ending ending) {
    m_result.failure = m_documents.failure();
    if (m_result.failure.kind == HttpFailure::Kind::Stopped)
        ending = Ending::Stopped;
    return end(ending);
}

} // namespace

ExtractionEnding EndingOf(RefusalKind kind) {
    switch (kind) {
    case RefusalKind::Gone:
        return Ending::Gone;
    case RefusalKind::SiteError:
        return Ending::SiteError;
    case RefusalKind::Check:
        break;
    }
    return Ending::Refused;
}

bool RedirectedHome(const ProductPage& page) {
    if (page.finalAddress.empty() || page.finalAddress == page.address)
        return false;
    const std::size_t host = page.finalAddress.find("://");
    const std::size_t path = host == std::string::npos ? std::string::npos : page.finalAddress.find('/', host + 3);
    const std::string_view rest =
        path == std::string::npos ? std::string_view() : std::string_view(page.finalAddress).substr(path);
    const std::string_view home = rest.substr(0, rest.find_first_of("?#"));
    return home.empty() || home == "/" || home == "/index.htm" || home == "/index.html" || home == "/index.php";
}

std::optional<Refusal> PageRefusal(const ProductPage& page, std::string_view fromAddress) {
    std::optional<Refusal> refusal = FindRefusal(fromAddress, page.text, page.site);
    if (refusal && !refusal->byAddress && holdsProduct(page))
        return std::nullopt;
    return refusal;
}

ExtractionResult ExtractFromPage(const ProductPage& page, ExtractionPort& port, DocumentSource& documents,
                                 std::stop_token stop) {
    RecordingExtractionPort recording(port);
    // Set member by member: gcc 12 takes a designated initializer that skips the strings for one that leaves them
    // uninitialised.
    ExtractionResult result;
    result.site = page.site;
    result.encoding = ReplyEncoding(page.site);
    return GuardExtraction(recording, &documents, result, [&] {
        recording.pageArrived(page.asLayoutsRead());
        return PageExtraction(page, recording, documents, stop, result).run();
    });
}

} // namespace vorla
