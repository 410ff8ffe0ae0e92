#pragma once

#include "manifest.h"
#include "progress.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vorla {

// What one fetched row gave, worked out on the thread that fetched it.
struct FetchedRow {
    int number = 0;
    bool saved = false;
    std::string fileName;
    std::int64_t bytes = 0;
    std::string sha256;
    std::string contentType;
    int width = 0;
    int height = 0;
    int tries = 1;
    std::string reasonCode; // when not saved
    std::string reason;
};

// Keeps a product's manifest as its pictures arrive from several threads: each fetched row is recorded, the progress
// told, and the manifest written anew unless another thread is writing it (the next write, or the product's last
// once its rows are done, holds the row). A product whose pictures start while the one before is still under way
// records its rows at once but holds back what the progress is told until report().
class ManifestRecorder {
public:
    ManifestRecorder(std::string folder, Manifest& manifest, int toFetch, Progress& progress);

    // Tells the progress that the product is listed and, from now on, every row as it ends; rows that ended before
    // are told first, in the order they ended.
    void report();

    void record(const FetchedRow& fetched);
    // In list order, a downloaded row with the same bytes as an earlier one is marked as its duplicate, and with
    // `remove` its file goes and the row is skipped.
    void markDuplicates(bool remove);

    int downloaded() const { return m_downloaded; }
    int failed() const { return m_failed; }
    std::int64_t bytes() const { return m_bytes; }
    // False once a write of the manifest has failed.
    bool manifestWritten() const { return m_manifestWritten; }

private:
    ManifestRow* row(int number);
    // The row's outcome into the manifest and the progress; false when the manifest has no such row.
    bool update(const FetchedRow& fetched);
    void save();

    struct Ended {
        ManifestRow row;
        int done;
        std::int64_t bytes;
        double seconds;
    };
    std::mutex m_mutex;
    bool m_reporting = false;
    bool m_saving = false; // a thread is writing the manifest
    std::vector<Ended> m_held;
    std::string m_folder;
    Manifest& m_manifest;
    int m_toFetch;
    Progress& m_progress;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    int m_downloaded = 0;
    int m_failed = 0;
    std::int64_t m_bytes = 0;
    bool m_manifestWritten = true;
};

} // namespace vorla
