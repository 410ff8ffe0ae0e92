#pragma once

#include "manifest.h"
#include "progress.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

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

// Keeps a product's manifest as its pictures arrive from several threads: each fetched row is recorded and the
// manifest written anew, and the progress told, one row at a time.
class ManifestRecorder {
public:
    ManifestRecorder(std::string folder, Manifest& manifest, int toFetch, Progress& progress);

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
    void save();

    std::mutex m_mutex;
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
