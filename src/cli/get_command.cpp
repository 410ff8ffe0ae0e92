#include "get_command.h"

#include "batch_addresses.h"
#include "command_line_transport.h"
#include "output_lock.h"
#include "printable_text.h"
#include "product_download.h"
#include "site_scheduler.h"
#include "stop_request.h"

#include <cstring>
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

int ExitCodeOf(const RunSummary& summary) {
    if (summary.outputBroken)
        return kExitOutput;
    if (StopRequest::requested())
        return kExitInterrupted;
    if (summary.failed > 0)
        return kExitFailed;
    if (summary.blocked > 0)
        return kExitBlocked;
    return summary.stopped > 0 ? kExitFailed : kExitDone;
}

int RunGetCommand(const std::vector<std::string>& addresses, const BatchOptions& options, Progress& progress) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BatchAddress> batch = CheckBatchAddresses(addresses);
    const TransportTemplate transport = CommandLineTransport();
    CookieJar cookieJar;
    std::error_code error;
    std::optional<OutputLock> lock; // a dry run writes nothing
    if (!options.dryRun) {
        std::filesystem::create_directories(options.outputFolder, error);
        lock.emplace(options.outputFolder);
    }
    if (lock && lock->state() == OutputLock::State::Busy) {
        PrintError("另一个 vorla-cli 正在使用输出文件夹 " + options.outputFolder + "，请等它结束后再运行");
        return kExitOutput;
    }
    if (lock && lock->state() == OutputLock::State::Unwritable) {
        PrintError("输出文件夹 " + options.outputFolder + " 无法写入：" + std::strerror(lock->error()));
        return kExitOutput;
    }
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
        if (product.outputBroken()) {
            summary.outputBroken = true;
            break;
        }
        if (report.outcome == ProductReport::Outcome::Blocked && options.stopWhenBlocked)
            break;
    }
    // Products never started (a stop, or --stop-when-blocked) count as stopped.
    summary.stopped += static_cast<int>(batch.size()) - started;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.runFinished(summary);
    return ExitCodeOf(summary);
}

} // namespace vorla
