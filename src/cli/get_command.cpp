#include "get_command.h"

#include "batch_addresses.h"
#include "command_line_transport.h"
#include "output_lock.h"
#include "printable_text.h"
#include "product_download.h"
#include "product_name.h"
#include "site_scheduler.h"
#include "stop_request.h"

#include <cstring>
#include <filesystem>
#include <future>

namespace vorla {

namespace {

// A product listed and waiting for its pictures to be fetched.
struct Prepared {
    std::size_t index;
    ProductDownload::Listing listing;
};

std::string ProductKeyOf(const BatchAddress& entry) {
    return ProductKey(SiteShortName(entry.site), ItemIdFromAddress(entry.address));
}

void tally(RunSummary& summary, const ProductReport& report) {
    switch (report.outcome) {
    case ProductReport::Outcome::Done:
        ++summary.done;
        break;
    case ProductReport::Outcome::Failed:
    case ProductReport::Outcome::Gone: // a product gone is one the run could not get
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
    const TransportTemplate transport = CommandLineTransport(options.proxy);
    CookieJar cookieJar;
    AddCookies(cookieJar, options.cookies);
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

    // Lists the product; the site's pause runs from the end of its page's listing. A listing never moves once
    // listed: its pictures may be under way while the product before is finished.
    auto list = [&](std::size_t index) {
        auto prepared = std::make_unique<Prepared>(
            index, product.list(batch[index].address, batch[index].site, batch[index].savedPage));
        scheduler.finished(index, prepared->listing.blocked());
        return prepared;
    };
    auto listNext = [&]() -> std::unique_ptr<Prepared> {
        auto index =
            scheduler.next([&](SiteCode site, double seconds) { progress.waiting(SiteShortName(site), seconds); });
        return index ? list(*index) : nullptr;
    };

    RunSummary summary;
    int started = 0;
    std::unique_ptr<Prepared> current = listNext();
    while (current) {
        const BatchAddress& entry = batch[current->index];
        progress.productStarted(++started, static_cast<int>(batch.size()), entry.address);
        const bool stopAfter = current->listing.blocked() && options.stopWhenBlocked;
        // While this product's pictures arrive, the next product is listed when its site needs no pause, and its
        // pictures queued behind this product's.
        std::future<std::unique_ptr<Prepared>> following;
        if (!stopAfter && !options.dryRun) {
            following = std::async(std::launch::async, [&]() -> std::unique_ptr<Prepared> {
                // Another address of the product in hand waits until it is done, and then finds it in its folder.
                auto index = scheduler.ready();
                if (!index || ProductKeyOf(batch[*index]) == ProductKeyOf(entry))
                    return nullptr;
                std::unique_ptr<Prepared> next = list(*index);
                product.begin(next->listing);
                return next;
            });
        }
        const ProductReport report = product.finish(current->listing);
        tally(summary, report);
        progress.productFinished(report);
        std::unique_ptr<Prepared> next = following.valid() ? following.get() : nullptr;
        if (product.outputBroken()) {
            summary.outputBroken = true;
            if (next)
                product.abandon(next->listing);
            break;
        }
        if (stopAfter)
            break;
        current = next ? std::move(next) : listNext();
    }
    // Products never started (a stop, or --stop-when-blocked) count as stopped.
    summary.stopped += static_cast<int>(batch.size()) - started;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.runFinished(summary);
    return ExitCodeOf(summary);
}

} // namespace vorla
