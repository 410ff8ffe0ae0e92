// The extraction's work on a page that has already arrived, with the description document from any source.
#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "page_extraction.h"
#include "refusal_markers.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorla;
using namespace vorla::test;

namespace {

// Documents by address; every request and the release are written into the port's log, so that their order
// against the window's calls shows.
class FakeDocuments : public DocumentSource {
public:
    explicit FakeDocuments(FakeExtractionPort& port) : m_port(port) {}
    std::map<std::string, std::string> documents;

    std::optional<std::string> fetch(const std::string& address) override {
        m_port.log.push_back("fetch " + address);
        auto found = documents.find(address);
        if (found == documents.end())
            return std::nullopt;
        return found->second;
    }
    void release() override { m_port.log.push_back("release"); }

private:
    FakeExtractionPort& m_port;
};

const std::string kAddress = "https://item.taobao.com/item.htm?id=1";
const std::string kDocumentAddress = "http://desc.alicdn.com/i1/1/desc.desc?var=desc";
const std::string kPage = R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/a/m1.jpg_50x50.jpg"></li></ul>
<script>descUrl: '//desc.alicdn.com/i1/1/desc.desc?var=desc'</script>)";

TEST(ExtractFromPage, ListsThePageAndTheDocumentFromTheSource) {
    FakeExtractionPort port;
    FakeDocuments documents(port);
    documents.documents[kDocumentAddress] = R"(var desc='<img src="https://img.alicdn.com/a/d1.jpg">';)";

    ExtractionResult outcome = ShowFromPage({kPage, kAddress, "", kSiteTaobao}, port, documents);

    EXPECT_EQ(port.talk(), (std::vector<std::string>{"option main 1", "option main 1", "fetch " + kDocumentAddress,
                                                     "option background 0", "release", "count 2",
                                                     "status " + ExtractionCountMessage(2), "enabled 1"}));
    EXPECT_EQ(outcome.ending, ExtractionEnding::Listed);
    EXPECT_EQ(port.lastStatus(), ExtractionCountMessage(2));
}

TEST(ExtractFromPage, DocumentThatCannotBeHadShowsTheDescriptionFailure) {
    FakeExtractionPort port;
    FakeDocuments documents(port);

    ExtractionResult outcome = ShowFromPage({kPage, kAddress, "", kSite1688}, port, documents, "https://help");

    EXPECT_EQ(port.list.count(), 0); // a 1688 page reads neither the Taobao gallery nor its anchor
    EXPECT_EQ(port.talk(),
              (std::vector<std::string>{"option main 1", "release", "enabled 1",
                                        "message " + std::string(kDescriptionFailedMessage),
                                        "status " + std::string(kDescriptionFailedStatus), "open https://help"}));
    EXPECT_EQ(outcome.ending, ExtractionEnding::DescriptionNotNamed);
}

// The page's own address decides a refusal: a page that came from a login host lists nothing and fetches
// nothing, whatever it holds.
TEST(ExtractFromPage, PageFromALoginHostIsARefusal) {
    FakeExtractionPort port;
    FakeDocuments documents(port);

    ExtractionResult outcome =
        ShowFromPage({kPage, kAddress, "https://login.taobao.com/member/login.jhtml", kSiteTaobao}, port, documents);

    EXPECT_EQ(port.talk(), (std::vector<std::string>{"release", "enabled 1", "message " + std::string(kRefusalMessage),
                                                     "status " + std::string(kRefusalStatus)}));
    EXPECT_EQ(port.list.count(), 0);
    EXPECT_EQ(outcome.ending, ExtractionEnding::Refused);
}

// The window goes away: the job ends at once, lets go of the source, and says Closed.
TEST(ExtractFromPage, WindowGoneEndsAsClosed) {
    FakeExtractionPort port;
    FakeDocuments documents(port);
    port.failOn("count", FakeExtractionPort::Failure::WindowGone);
    documents.documents[kDocumentAddress] = "";

    ExtractionResult outcome = ShowFromPage({kPage, kAddress, "", kSiteTaobao}, port, documents);

    EXPECT_EQ(outcome.ending, ExtractionEnding::Stopped);
    EXPECT_EQ(port.log.back(), "release");
}

// A failure of the window after rows were listed keeps them, and the result counts them.
TEST(ExtractFromPage, OtherFailureAfterRowsIsListed) {
    FakeExtractionPort port;
    FakeDocuments documents(port);
    port.failOn("count", FakeExtractionPort::Failure::Error);
    documents.documents[kDocumentAddress] = "";

    ExtractionResult outcome = ShowFromPage({kPage, kAddress, "", kSiteTaobao}, port, documents);

    EXPECT_EQ(port.list.count(), 1);
    EXPECT_EQ(port.log.back(), "enabled 1");
    EXPECT_EQ(outcome.ending, ExtractionEnding::Failed);
    EXPECT_EQ(outcome.added, 1);
}

} // namespace
