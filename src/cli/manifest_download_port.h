#pragma once

#include "content_sniffer.h"
#include "download_port.h"
#include "manifest.h"
#include "progress.h"
#include "retrying_fetcher.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

namespace vorla {

// The download job's port for the command line. A row "exists" while it is one this run fetches and no stop
// was requested, so the job passes over rows already done and ends after the picture in hand on Ctrl+C. Every
// fetched row is recorded in the manifest (digest, media type, pixel size, duplicate of an earlier row, tries),
// which is written anew after each picture. Used on the job's own thread.
class ManifestDownloadPort : public DownloadPort {
public:
    ManifestDownloadPort(std::string folder, Manifest& manifest, std::set<RowId> toFetch, bool dedupe,
                         Progress& progress);

    // The fetcher the job made, for the number of requests each picture took.
    void setFetcher(const RetryingFetcher* fetcher) { m_fetcher = fetcher; }

    bool rowExists(RowId id) override;
    bool setRowStatus(RowId id, const std::string& status) override;
    bool readOpenFolderOption() override { return false; }
    void showStatus(const std::string&) override {}
    void setDownloadEnabled(bool) override {}
    void openFolder(const std::string&) override {}
    void recordRow(RowId id, const RowOutcome& outcome) override;

    int downloaded() const { return m_downloaded; }
    int failed() const { return m_failed; }
    std::int64_t bytes() const { return m_bytes; }
    // False once a write of the manifest has failed.
    bool manifestWritten() const { return m_manifestWritten; }

private:
    ManifestRow* row(RowId id);
    void recordPicture(ManifestRow& row, const RowOutcome& outcome);
    void markDuplicate(ManifestRow& row);
    void save();

    std::string m_folder;
    Manifest& m_manifest;
    std::set<RowId> m_toFetch;
    bool m_dedupe;
    Progress& m_progress;
    const RetryingFetcher* m_fetcher = nullptr;
    ContentSniffer m_sniffer;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    int m_downloaded = 0;
    int m_failed = 0;
    std::int64_t m_bytes = 0;
    bool m_manifestWritten = true;
};

} // namespace vorla
