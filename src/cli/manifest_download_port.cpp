#include "manifest_download_port.h"

#include "picture_list.h"
#include "picture_size.h"
#include "sha256_digest.h"
#include "stop_request.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace vorla {

ManifestDownloadPort::ManifestDownloadPort(std::string folder, Manifest& manifest, std::set<RowId> toFetch, bool dedupe,
                                           Progress& progress, const ContentSniffer& sniffer)
    : m_folder(std::move(folder)), m_manifest(manifest), m_toFetch(std::move(toFetch)), m_dedupe(dedupe),
      m_progress(progress), m_sniffer(sniffer) {}

const std::string& ManifestDownloadPort::contentType(std::string_view bytes) {
    if (bytes.data() != m_lastSniffed.data() || bytes.size() != m_lastSniffed.size()) {
        m_lastType = m_sniffer.typeOf(bytes);
        m_lastSniffed = bytes;
    }
    return m_lastType;
}

ManifestRow* ManifestDownloadPort::row(RowId id) {
    for (ManifestRow& entry : m_manifest.rows) {
        if (static_cast<RowId>(entry.number) == id)
            return &entry;
    }
    return nullptr;
}

bool ManifestDownloadPort::rowExists(RowId id) {
    return !StopRequest::requested() && m_toFetch.contains(id);
}

bool ManifestDownloadPort::setRowStatus(RowId id, const std::string& status) {
    ManifestRow* entry = row(id);
    if (entry == nullptr)
        return false;
    if (status == kStatusVideo && entry->status == ManifestRow::Status::Pending) {
        entry->status = ManifestRow::Status::Skipped;
        entry->reason = "videos are listed, not downloaded";
        save();
    }
    return true;
}

void ManifestDownloadPort::recordRow(RowId id, const RowOutcome& outcome) {
    ManifestRow* entry = row(id);
    if (entry == nullptr)
        return;
    entry->tries = m_fetcher != nullptr ? m_fetcher->lastTries() : 1;
    if (outcome.saved) {
        recordPicture(*entry, outcome);
        ++m_downloaded;
        m_bytes += static_cast<std::int64_t>(outcome.size);
    } else {
        ManifestRow failed;
        failed.number = entry->number;
        failed.kind = entry->kind;
        failed.address = entry->address;
        failed.status = ManifestRow::Status::Failed;
        failed.reason = outcome.failure;
        failed.tries = entry->tries;
        *entry = std::move(failed);
        ++m_failed;
    }
    m_lastSniffed = {}; // the next picture's head may sit at the same place
    save();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    m_progress.pictureDone(*entry, m_downloaded + m_failed, static_cast<int>(m_toFetch.size()), m_bytes, seconds);
}

void ManifestDownloadPort::recordPicture(ManifestRow& entry, const RowOutcome& outcome) {
    entry.status = ManifestRow::Status::Downloaded;
    entry.reason.clear();
    entry.fileName = outcome.fileName;
    entry.bytes = static_cast<std::int64_t>(outcome.size);
    // The picture went straight to its file: its digest is read back from there, its type and size from its head.
    try {
        entry.sha256 = Sha256FileHex(std::filesystem::u8path(m_folder) / outcome.fileName);
    } catch (const std::exception&) {
        entry.sha256.clear(); // the file went away at once: it has no digest and no duplicates
    }
    entry.contentType = contentType(outcome.head);
    const std::optional<PixelSize> size = ReadPixelSize(outcome.head, entry.contentType);
    entry.width = size ? size->width : 0;
    entry.height = size ? size->height : 0;
    entry.duplicateOf = 0;
    markDuplicate(entry);
}

// The first row saved with the same bytes keeps its file; a later one is marked, and removed with --dedupe.
void ManifestDownloadPort::markDuplicate(ManifestRow& entry) {
    for (const ManifestRow& other : m_manifest.rows) {
        if (&other == &entry || entry.sha256.empty() || other.duplicateOf != 0 || other.sha256 != entry.sha256 ||
            other.status != ManifestRow::Status::Downloaded)
            continue;
        entry.duplicateOf = other.number;
        if (m_dedupe && other.fileName != entry.fileName) {
            std::error_code error;
            std::filesystem::remove(std::filesystem::path(m_folder) / entry.fileName, error);
            entry.status = ManifestRow::Status::Skipped;
            entry.reason = "same bytes as row " + std::to_string(other.number);
            entry.fileName.clear();
        }
        return;
    }
}

void ManifestDownloadPort::save() {
    m_manifest.updated = UtcTimestamp();
    if (!SaveManifest(m_folder, m_manifest))
        m_manifestWritten = false;
}

} // namespace vorla
