#include "manifest_recorder.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace vorla {

ManifestRecorder::ManifestRecorder(std::string folder, Manifest& manifest, int toFetch, Progress& progress)
    : m_folder(std::move(folder)), m_manifest(manifest), m_toFetch(toFetch), m_progress(progress) {}

void ManifestRecorder::report() {
    std::lock_guard lock(m_mutex);
    m_reporting = true;
    m_progress.productListed(static_cast<int>(m_manifest.rows.size()), m_toFetch);
    for (const Ended& ended : m_held)
        m_progress.pictureDone(ended.row, ended.done, m_toFetch, ended.bytes, ended.seconds);
    m_held.clear();
}

ManifestRow* ManifestRecorder::row(int number) {
    for (ManifestRow& entry : m_manifest.rows) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

// One thread at a time writes the manifest; a row that ends meanwhile is written by the next row's write, or by the
// product's last write once its rows are done. Rows that end together are thus written together, and no worker
// waits for another's write.
void ManifestRecorder::record(const FetchedRow& fetched) {
    Manifest snapshot;
    {
        std::lock_guard lock(m_mutex);
        if (!update(fetched) || m_saving)
            return;
        m_saving = true;
        m_manifest.updated = UtcTimestamp();
        snapshot = m_manifest;
    }
    const bool written = SaveManifest(m_folder, snapshot);
    std::lock_guard lock(m_mutex);
    m_saving = false;
    m_manifestWritten = m_manifestWritten && written;
}

bool ManifestRecorder::update(const FetchedRow& fetched) {
    ManifestRow* entry = row(fetched.number);
    if (entry == nullptr)
        return false;
    ManifestRow updated;
    updated.number = entry->number;
    updated.kind = entry->kind;
    updated.address = entry->address;
    updated.tries = fetched.tries;
    if (fetched.saved) {
        updated.status = ManifestRow::Status::Downloaded;
        updated.fileName = fetched.fileName;
        updated.bytes = fetched.bytes;
        updated.sha256 = fetched.sha256;
        updated.contentType = fetched.contentType;
        updated.width = fetched.width;
        updated.height = fetched.height;
        ++m_downloaded;
        m_bytes += fetched.bytes;
    } else {
        updated.status = ManifestRow::Status::Failed;
        updated.reasonCode = fetched.reasonCode;
        updated.reason = fetched.reason;
        ++m_failed;
    }
    *entry = std::move(updated);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (m_reporting)
        m_progress.pictureDone(*entry, m_downloaded + m_failed, m_toFetch, m_bytes, seconds);
    else
        m_held.push_back({*entry, m_downloaded + m_failed, m_bytes, seconds});
    return true;
}

void ManifestRecorder::markDuplicates(bool remove) {
    std::lock_guard lock(m_mutex);
    std::map<std::string, const ManifestRow*> first; // by digest
    bool changed = false;
    for (ManifestRow& entry : m_manifest.rows) {
        if (entry.status != ManifestRow::Status::Downloaded || entry.sha256.empty())
            continue;
        const auto [earlier, isFirst] = first.emplace(entry.sha256, &entry);
        const int original = isFirst ? 0 : earlier->second->number;
        changed = changed || entry.duplicateOf != original;
        entry.duplicateOf = original;
        if (original == 0 || !remove || earlier->second->fileName == entry.fileName)
            continue;
        std::error_code error;
        std::filesystem::remove(std::filesystem::u8path(m_folder) / entry.fileName, error);
        entry.status = ManifestRow::Status::Skipped;
        entry.reason = "与第 " + std::to_string(original) + " 张的内容相同";
        entry.fileName.clear();
        changed = true;
    }
    if (changed)
        save();
}

void ManifestRecorder::save() {
    m_manifest.updated = UtcTimestamp();
    if (!SaveManifest(m_folder, m_manifest))
        m_manifestWritten = false;
}

} // namespace vorla
