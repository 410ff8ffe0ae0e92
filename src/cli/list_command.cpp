#include "list_command.h"

#include "batch_addresses.h"
#include "command_line_transport.h"
#include "json_progress.h"
#include "manifest.h"
#include "printable_text.h"
#include "product_extraction.h"
#include "product_name.h"
#include "site_scheduler.h"
#include "stop_request.h"

namespace vorla {

namespace {

const char* outcomeName(ProductExtraction::Outcome outcome) {
    switch (outcome) {
    case ProductExtraction::Outcome::Listed:
        return "listed";
    case ProductExtraction::Outcome::Refused:
        return "blocked";
    case ProductExtraction::Outcome::Gone:
        return "gone";
    case ProductExtraction::Outcome::Failed:
        break;
    }
    return "failed";
}

void printTable(std::FILE* out, const std::string& address, const ProductExtraction& extraction) {
    std::fprintf(out, "%s\n", PrintableText(address).c_str());
    if (extraction.outcome != ProductExtraction::Outcome::Listed) {
        const bool refused = extraction.outcome == ProductExtraction::Outcome::Refused;
        std::fprintf(out, "  %s：%s\n", refused ? "被网站拦截" : "失败", PrintableText(extraction.text).c_str());
        return;
    }
    for (const PictureRow& row : extraction.list.rows())
        std::fprintf(out, "%4s  %-11s  %s\n", row.caption.c_str(), KindName(row.kind).c_str(),
                     PrintableText(row.address).c_str());
    std::fflush(out);
}

void printJson(std::FILE* out, const std::string& address, const ProductExtraction& extraction) {
    if (extraction.outcome != ProductExtraction::Outcome::Listed) {
        PrintJsonLine(
            out, {{"product", address}, {"outcome", outcomeName(extraction.outcome)}, {"reason", extraction.text}});
        return;
    }
    for (const PictureRow& row : extraction.list.rows()) {
        PrintJsonLine(out, {{"product", address},
                            {"number", std::stoi(row.caption)},
                            {"kind", KindName(row.kind)},
                            {"address", row.address}});
    }
}

} // namespace

int RunListCommand(const std::vector<std::string>& addresses, const BatchOptions& options, bool json, std::FILE* out) {
    const std::vector<BatchAddress> batch = CheckBatchAddresses(addresses);
    const TransportTemplate transport = CommandLineTransport(options.proxy);
    CookieJar cookieJar;
    AddCookies(cookieJar, options.cookies);
    SiteScheduler scheduler(SitesOf(batch), options.delay, options.blockedDelay);
    const StopWatch stopWatch; // Ctrl+C ends a page's transfer under way at once
    std::size_t listed = 0;
    while (auto index = scheduler.next([](SiteCode, double) {})) {
        const BatchAddress& entry = batch[*index];
        ProductExtraction extraction;
        if (entry.site >= kFirstSite || !entry.savedPage.empty()) {
            extraction = ExtractProduct({.address = entry.address,
                                         .site = entry.site,
                                         .mainAndColour = options.mainAndColour,
                                         .background = options.background,
                                         .transport = transport,
                                         .cookieJar = &cookieJar,
                                         .stop = stopWatch.token(),
                                         .savedPage = entry.savedPage});
        } else {
            extraction.text = "不是受支持网站的商品页地址";
        }
        const bool refused = extraction.outcome == ProductExtraction::Outcome::Refused;
        scheduler.finished(*index, refused);
        listed += extraction.outcome == ProductExtraction::Outcome::Listed ? 1 : 0;
        json ? printJson(out, entry.address, extraction) : printTable(out, entry.address, extraction);
        if (refused && options.stopWhenBlocked)
            break;
    }
    return listed == batch.size() ? 0 : 1;
}

} // namespace vorla
