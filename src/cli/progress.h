#pragma once

#include "manifest.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace vorla {

// How one product of a batch ended.
struct ProductReport {
    enum class Outcome { Done, Failed, Blocked, Gone, Skipped, Stopped }; // Gone: the site says the product is no more

    std::string address;
    std::string folder; // empty when none was made
    Outcome outcome = Outcome::Done;
    std::string reason;
    int downloaded = 0; // pictures saved in this run
    int failed = 0;     // pictures that failed in this run
    int total = 0;      // pictures this run set out to fetch
    int changed = 0;    // downloaded earlier, but the file went or changed: fetched again
    int phone = 0;      // phone pictures in the folder after the conversion
    std::int64_t bytes = 0;
    double seconds = 0;
};

// The whole batch, for the summary at its end.
struct RunSummary {
    int done = 0;
    int failed = 0;
    int blocked = 0;
    int skipped = 0;
    int stopped = 0;
    int pictures = 0;
    std::int64_t bytes = 0;
    double seconds = 0;
    bool outputBroken = false; // the run ended because the output could not be written
};

std::string OutcomeName(ProductReport::Outcome outcome); // "done", "failed", ... for scripts
std::string OutcomeText(ProductReport::Outcome outcome); // "完成", "失败", ... for people

// What a batch tells its user as it goes: a bar on a terminal, plain lines otherwise, one JSON object per event
// for scripts. Everything goes to one output, in the order of the events.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void productStarted(int index, int count, const std::string& address) = 0;
    // The product's rows are known; `toFetch` of them will be fetched in this run.
    virtual void productListed(int rows, int toFetch) = 0;
    virtual void pictureDone(const ManifestRow& row, int done, int toFetch, std::int64_t bytes, double seconds) = 0;
    // With --dry-run, for each row: whether the run would fetch it.
    virtual void planned(const ManifestRow& row, bool fetch) = 0;
    virtual void productFinished(const ProductReport& report) = 0;
    virtual void waiting(const std::string& site, double seconds) = 0;
    virtual void runFinished(const RunSummary& summary) = 0;

    enum class Style { Terminal, Lines, Json };
    // Terminal when the output is one and JSON is not asked for.
    static Style styleFor(std::FILE* out, bool json);
    static std::unique_ptr<Progress> make(Style style, std::FILE* out);
};

// "1.5 MiB", "830 KiB", "12 B"
std::string HumanBytes(std::int64_t bytes);

} // namespace vorla
