#include "get_command.h"

#include "batch_addresses.h"
#include "command_line_transport.h"
#include "product_download.h"
#include "site_scheduler.h"
#include "stop_request.h"

#include <filesystem>

namespace vorla {

namespace {

void tally(RunSummary& summary, const ProductReport& report) {
    switch (report.outcome) {
    case ProductReport::Outcome::Done:
        ++summary.done;
        break;
    case ProductReport::Outcome::Failed:
        ++summary.failed;
        break;
    case ProductReport::Outcome::Blocked:
        ++summary.blocked;
        break;
    case ProductReport::Outcome::Skipped:
        ++summary.skipped;
        break;
    case ProductReport::Outcome::Stopped:
        ++summary.stopped;
        break;
    }
    summary.pictures += report.downloaded;
    summary.bytes += report.bytes;
}

} // namespace

int RunGetCommand(const std::vector<std::string>& addresses, const BatchOptions& options, Progress& progress) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BatchAddress> batch = CheckBatchAddresses(addresses);
    const TransportTemplate transport = CommandLineTransport();
    CookieJar cookieJar;
    AddCookies(cookieJar, options.cookies);
    std::error_code error;
    std::filesystem::create_directories(options.outputFolder, error);
    std::map<std::string, std::string> knownFolders = FindProductFolders(options.outputFolder);
    ProductDownload product(options, transport, cookieJar, progress, knownFolders);
    SiteScheduler scheduler(SitesOf(batch), options.delay, options.blockedDelay);

    RunSummary summary;
    int started = 0;
    while (auto index =
               scheduler.next([&](SiteCode site, double seconds) { progress.waiting(SiteShortName(site), seconds); })) {
        const BatchAddress& entry = batch[*index];
        progress.productStarted(++started, static_cast<int>(batch.size()), entry.address);
        const ProductReport report = product.run(entry.address, entry.site);
        scheduler.finished(*index, report.outcome == ProductReport::Outcome::Blocked);
        tally(summary, report);
        progress.productFinished(report);
        if (report.outcome == ProductReport::Outcome::Blocked && options.stopWhenBlocked)
            break;
    }
    // Products never started (a stop, or --stop-when-blocked) count as stopped.
    summary.stopped += static_cast<int>(batch.size()) - started;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.runFinished(summary);
    return summary.failed + summary.blocked + summary.stopped > 0 ? 1 : 0;
}

} // namespace vorla
