#include "fuzz_input.h"
#include "page_extraction.h"
#include "site_profile.h"

#include <unordered_set>

using namespace vorla;

namespace {

// The front end of one run: the list in memory, the two options fixed by the input.
class MemoryPort : public ExtractionPort {
public:
    MemoryPort(bool mainAndColour, bool background) : m_mainAndColour(mainAndColour), m_background(background) {}
    bool appendIfNew(PictureKind kind, const std::string& address) override { return list.appendIfNew(kind, address); }
    int rowCount() override { return list.count(); }
    void showProgress(ExtractionStep) override {}
    bool readOption(Option option) override { return option == Option::MainAndColour ? m_mainAndColour : m_background; }
    void appendRow(PictureKind kind, const std::string& address) override { list.append(kind, address); }

    PictureList list;

private:
    bool m_mainAndColour;
    bool m_background;
};

// Every address the page names is answered with the same document.
class OneDocument : public DocumentSource {
public:
    explicit OneDocument(std::string_view document) : m_document(document) {}
    std::optional<std::string> fetch(const std::string& address) override {
        require(!address.empty(), "an empty description address was fetched");
        return std::string(m_document);
    }

private:
    static void require(bool holds, const char* what) { fuzz::require(holds, what); }
    std::string_view m_document;
};

// Rows the duplicate test let in are all different; only the video row is appended without it.
void requireRows(const PictureList& list) {
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < list.rows().size(); ++i) {
        const PictureRow& row = list.rows()[i];
        fuzz::require(row.caption == std::to_string(i + 1), "caption is not the row count");
        fuzz::require(!row.address.empty(), "empty address listed");
        fuzz::require(seen.insert(row.address).second || row.kind == PictureKind::ProductVideo, "address listed twice");
    }
}

} // namespace

// The whole extraction of a page that has arrived, refusal check included. First byte: the site; second: the
// options (bit 0 main and colour, bit 1 background, bit 2 shown by the browser). Then the page's final address up
// to a NUL byte, the page up to the next, and the description document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const SiteCode site = input.site();
    const std::uint8_t options = input.byte();
    const std::string finalAddress(input.part('\0'));
    const std::string_view page = input.part('\0');
    OneDocument documents(input.rest());
    MemoryPort port((options & 1) != 0, (options & 2) != 0);
    const ProductPage product{.text = page,
                              .address = "https://item.taobao.com/item.htm?id=1",
                              .finalAddress = finalAddress,
                              .site = site,
                              .shownByBrowser = (options & 4) != 0};
    const ExtractionResult result = ExtractFromPage(product, port, documents);
    requireRows(port.list);
    fuzz::require(result.added == port.list.count(), "rows added are not the rows listed");
    fuzz::require(result.ending != ExtractionEnding::Refused || result.added == 0, "a refused page listed rows");
    if (result.ending == ExtractionEnding::Listed)
        fuzz::require(result.rowCount == port.list.count(), "count message is not the row count");
    return 0;
}
