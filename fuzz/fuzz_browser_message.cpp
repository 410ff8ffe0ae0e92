#include "browser_message.h"
#include "fuzz_input.h"
#include "message_frames.h"
#include "site_table.h"

#include <algorithm>

using namespace vorla;

// The bytes the browser companion's host reads from a browser: length-prefixed frames, each one message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int frames = 0; frames < 8; ++frames) {
        std::size_t used = 0;
        FrameResult frame = ReadFrame(bytes, 1 << 20, used);
        const std::string* text = std::get_if<std::string>(&frame);
        if (!text)
            return 0;
        fuzz::require(used == text->size() + 4 && used <= bytes.size(), "frame length");
        bytes.remove_prefix(used);

        const BrowserMessage message = ParseBrowserMessage(*text);
        if (const auto* page = std::get_if<BrowserPage>(&message)) {
            fuzz::require(page->site != kSiteUnknown && ProductPageSite(page->address) == page->site,
                          "a page that is no product page of ours");
            fuzz::require(RecogniseSite(page->address) == page->site, "the window would see another site");
            const std::string host = AddressHost(page->address);
            for (const Cookie& cookie : page->cookies) {
                fuzz::require(CookieMatchesHost(cookie, host), "a cookie of another host kept");
                fuzz::require(WritableCookie(cookie), "a cookie that no cookies.txt line holds");
            }
            const BrowserMessage again = ParseBrowserMessage(PageMessage(*page));
            const auto* read = std::get_if<BrowserPage>(&again);
            fuzz::require(read && read->address == page->address && read->html == page->html &&
                              read->cookies.size() == page->cookies.size(),
                          "a page handed on does not read back the same");
        } else if (const auto* batch = std::get_if<BrowserBatch>(&message)) {
            fuzz::require(!batch->addresses.empty(), "an empty batch");
            for (const std::string& address : batch->addresses) {
                fuzz::require(ProductPageSite(address) != kSiteUnknown, "a batch address that is no product page");
                fuzz::require(std::count(batch->addresses.begin(), batch->addresses.end(), address) == 1,
                              "a batch address twice");
            }
            for (const Cookie& cookie : batch->cookies)
                fuzz::require(WritableCookie(cookie), "a batch cookie that no cookies.txt line holds");
        } else {
            fuzz::require(!std::get<MessageRefusal>(message).text.empty(), "a refusal without a word");
        }
    }
    return 0;
}
