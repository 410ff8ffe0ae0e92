#include "product_download.h"

#include "download_pictures.h"
#include "http_picture_fetcher.h"
#include "manifest_download_port.h"
#include "phone_job.h"
#include "picture_file_name.h"
#include "product_extraction.h"
#include "retrying_fetcher.h"
#include "stop_request.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vorla {

namespace {

using Clock = std::chrono::steady_clock;

// The conversion's port for a batch: nothing is shown.
class QuietConversionPort : public ConversionPort {
public:
    void showStatus(const std::string&) override {}
    void setConvertEnabled(bool) override {}
};

// The download job's fetcher of one product: the batch's own, lent for the job's time.
class LentFetcher : public PictureFetcher {
public:
    explicit LentFetcher(PictureFetcher& fetcher) : m_fetcher(fetcher) {}
    HttpResult get(const std::string& address, BodySink& body) override { return m_fetcher.get(address, body); }

private:
    PictureFetcher& m_fetcher;
};

// Temporary files of a run that was cut off while writing ("." + name + ".part").
void removeLeftovers(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".part"))
            fs::remove(entry.path(), error);
    }
}

std::vector<PictureRow> requestRows(const Manifest& manifest) {
    std::vector<PictureRow> rows;
    for (const ManifestRow& row : manifest.rows) {
        PictureRow entry;
        entry.id = static_cast<RowId>(row.number);
        entry.caption = std::to_string(row.number);
        entry.address = row.address;
        entry.kind = row.kind;
        rows.push_back(std::move(entry));
    }
    return rows;
}

Manifest listedManifest(const std::string& address, SiteCode site, const ProductExtraction& extraction) {
    Manifest manifest;
    manifest.address = address;
    manifest.site = SiteShortName(site);
    manifest.itemId = ItemIdFromAddress(address);
    manifest.title = extraction.title;
    manifest.created = UtcTimestamp();
    manifest.updated = manifest.created;
    for (const PictureRow& row : extraction.list.rows()) {
        ManifestRow entry;
        entry.number = std::stoi(row.caption);
        entry.kind = row.kind;
        entry.address = row.address;
        manifest.rows.push_back(std::move(entry));
    }
    return manifest;
}

bool isFolderOf(const fs::path& folder, const std::string& address) {
    std::error_code error;
    if (!fs::exists(folder, error))
        return true;
    const std::optional<Manifest> manifest = LoadManifest(folder.string());
    return fs::is_directory(folder, error) && (!manifest || manifest->address == address);
}

} // namespace

std::map<std::string, std::string> FindProductFolders(const std::string& outputFolder) {
    std::map<std::string, std::string> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(outputFolder, error)) {
        if (!entry.is_directory(error))
            continue;
        if (std::optional<Manifest> manifest = LoadManifest(entry.path().string()))
            folders.emplace(manifest->address, entry.path().string());
    }
    return folders;
}

ProductDownload::ProductDownload(const BatchOptions& options, const TransportTemplate& transport, CookieJar& cookieJar,
                                 Progress& progress, std::map<std::string, std::string>& knownFolders)
    : m_options(options), m_transport(transport), m_cookieJar(cookieJar), m_progress(progress),
      m_knownFolders(knownFolders) {}

ProductReport ProductDownload::run(const std::string& address, SiteCode site) {
    const auto start = Clock::now();
    ProductReport report;
    report.address = address;
    Manifest manifest;
    std::string folder;
    if (auto known = m_knownFolders.find(address); known != m_knownFolders.end()) {
        folder = known->second;
        manifest = LoadManifest(folder).value_or(Manifest{});
    }
    const bool listed =
        !folder.empty() && !manifest.rows.empty() &&
        (manifest.status == Manifest::Status::Complete || manifest.status == Manifest::Status::Incomplete);
    if (listed && manifest.status == Manifest::Status::Complete &&
        !(m_options.retryFailed && manifest.count(ManifestRow::Status::Failed) > 0)) {
        report.outcome = ProductReport::Outcome::Skipped;
        report.reason = "already complete";
        report.folder = folder;
        return report;
    }
    if (listed || listAnew(address, site, manifest, folder, report)) {
        report.folder = folder;
        removeLeftovers(folder);
        fetchRows(folder, manifest, report);
        if (m_options.phone && report.downloaded > 0 && !StopRequest::requested())
            convertToPhone(folder);
    }
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report;
}

bool ProductDownload::listAnew(const std::string& address, SiteCode site, Manifest& manifest, std::string& folder,
                               ProductReport& report) {
    if (site < kFirstSite) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "not the address of a product page on a supported site";
        return false;
    }
    const ProductExtraction extraction =
        ExtractProduct(address, site, m_options.mainAndColour, m_options.background, m_transport, m_cookieJar);
    manifest = listedManifest(address, site, extraction);
    if (extraction.outcome == ProductExtraction::Outcome::Listed && !manifest.rows.empty()) {
        folder = chooseFolder(address, manifest);
    } else {
        const bool refused = extraction.outcome == ProductExtraction::Outcome::Refused;
        manifest.status = refused ? Manifest::Status::Blocked : Manifest::Status::Failed;
        manifest.reason =
            extraction.outcome == ProductExtraction::Outcome::Listed ? "no pictures listed" : extraction.text;
        report.outcome = refused ? ProductReport::Outcome::Blocked : ProductReport::Outcome::Failed;
        report.reason = manifest.reason;
        folder = chooseFolder(address, manifest);
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!SaveManifest(folder, manifest)) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "the product folder " + folder + " cannot be written";
        return false;
    }
    report.folder = folder;
    return manifest.status != Manifest::Status::Blocked && manifest.status != Manifest::Status::Failed;
}

std::string ProductDownload::chooseFolder(const std::string& address, const Manifest& manifest) {
    if (auto known = m_knownFolders.find(address); known != m_knownFolders.end())
        return known->second;
    const std::string name = ExpandNamePattern(m_options.namePattern, manifest.site, manifest.itemId,
                                               manifest.title.empty() ? manifest.itemId : manifest.title);
    const fs::path base = fs::path(m_options.outputFolder) / name;
    fs::path folder = base;
    for (int n = 2; !isFolderOf(folder, address); ++n)
        folder = base.string() + "-" + std::to_string(n);
    m_knownFolders[address] = folder.string();
    return folder.string();
}

void ProductDownload::fetchRows(const std::string& folder, Manifest& manifest, ProductReport& report) {
    std::set<RowId> toFetch;
    for (const ManifestRow& row : manifest.rows) {
        const bool again = m_options.retryFailed && row.status == ManifestRow::Status::Failed;
        if (row.kind != PictureKind::ProductVideo && (row.status == ManifestRow::Status::Pending || again))
            toFetch.insert(static_cast<RowId>(row.number));
    }
    manifest.status = Manifest::Status::Incomplete;
    report.total = static_cast<int>(toFetch.size());
    m_progress.productListed(static_cast<int>(manifest.rows.size()), report.total);

    ManifestDownloadPort port(folder, manifest, std::move(toFetch), m_options.dedupe, m_progress, m_sniffer);
    DownloadRequest request{folder, requestRows(manifest), [&port](const std::string& address, std::string_view head) {
                                return ExtensionForContent(port.contentType(head), PictureFileExtension(address));
                            }};
    DownloadPictures(request, port, [this, &port]() -> std::unique_ptr<PictureFetcher> {
        PictureFetcher& shared = fetcher();
        port.setFetcher(m_fetcher.get());
        return std::make_unique<LentFetcher>(shared);
    });

    const int pending = manifest.count(ManifestRow::Status::Pending);
    const int failed = manifest.count(ManifestRow::Status::Failed);
    manifest.status = pending == 0 ? Manifest::Status::Complete : Manifest::Status::Incomplete;
    manifest.updated = UtcTimestamp();
    const bool written = SaveManifest(folder, manifest) && port.manifestWritten();
    report.downloaded = port.downloaded();
    report.failed = port.failed();
    report.bytes = port.bytes();
    if (!written) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "the manifest cannot be written";
    } else if (pending > 0) {
        report.outcome = ProductReport::Outcome::Stopped;
        report.reason = std::to_string(pending) + " pictures not fetched yet";
    } else if (failed > 0) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = std::to_string(failed) + " pictures failed";
    } else {
        report.outcome = ProductReport::Outcome::Done;
    }
}

PictureFetcher& ProductDownload::fetcher() {
    if (!m_fetcher) {
        m_fetcher = std::make_unique<RetryingFetcher>(
            std::make_unique<HttpPictureFetcher>(m_transport, PictureRequestProfile(),
                                                 m_options.cookies.empty() ? nullptr : &m_cookieJar),
            m_options.maxTries, m_options.retryWait);
    }
    return *m_fetcher;
}

void ProductDownload::convertToPhone(const std::string& folder) {
    PhoneJobSettings settings = *m_options.phone;
    settings.inputFolder = folder;
    settings.outputFolder = folder;
    QuietConversionPort port;
    RunPhoneConversion(settings, port);
}

} // namespace vorla
