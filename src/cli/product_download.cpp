#include "product_download.h"

#include "http_client.h"
#include "manifest_recorder.h"
#include "phone_job.h"
#include "picture_file_name.h"
#include "product_extraction.h"
#include "product_name.h"
#include "product_record_file.h"
#include "request_profile.h"
#include "sha256_digest.h"
#include "stop_request.h"
#include "text_util.h"
#include "video_download.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <regex>
#include <system_error>

namespace fs = std::filesystem;

namespace vorla {

namespace {

using Clock = std::chrono::steady_clock;

// The conversion's port for a batch: nothing is shown; the phone files found afterwards are the report.
class QuietConversionPort : public ConversionPort {
public:
    void pictureStarted(const std::string&) override {}
    void pictureNotWritten(const std::string&, const std::string&) override {}
};

// A temporary picture or video of a run that was cut off while writing: "." + a download's file name + ".part".
bool isPicturePartName(const std::string& name) {
    static const std::regex pattern(R"(\.[0-9]+(-主图|-颜色图|-视频)?(\.[^/.]{1,10})?\.part)");
    return std::regex_match(name, pattern);
}

// Temporary files that a run cut off while writing left in the product folder; only those Vorla makes, and only
// plain files.
void removeLeftovers(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.symlink_status(error).type() == fs::file_type::regular &&
            (isPicturePartName(name) || IsManifestPartName(name)))
            fs::remove(entry.path(), error);
    }
}

// A video address that names the video itself: an MP4 file or an HLS playlist.
bool isVideoFile(const std::string& address) {
    const std::string path = text::lowerAscii(address.substr(0, address.find_first_of("?#")));
    return path.ends_with(".mp4") || path.ends_with(".m4v") || IsHlsAddress(address);
}

// Whether this run fetches the row: one still pending, one that failed when asked to retry, and a video that an
// earlier run listed without fetching; a video only where its address is the video itself.
bool wouldFetch(const ManifestRow& row, bool retryFailed) {
    const bool again = retryFailed && row.status == ManifestRow::Status::Failed;
    const bool listedVideo = row.kind == PictureKind::ProductVideo && row.status == ManifestRow::Status::Skipped &&
                             row.fileName.empty() && row.duplicateOf == 0;
    if (row.status != ManifestRow::Status::Pending && !again && !listedVideo)
        return false;
    return row.kind != PictureKind::ProductVideo || isVideoFile(row.address);
}

PictureRow requestRow(const ManifestRow& row) {
    PictureRow entry;
    entry.id = static_cast<RowId>(row.number);
    entry.caption = std::to_string(row.number);
    entry.address = row.address;
    entry.kind = row.kind;
    return entry;
}

// Whether a downloaded row's file is still the one recorded: a plain file of the recorded size and, when `verify`,
// of the recorded digest.
bool fileIsIntact(const std::string& folder, const ManifestRow& row, bool verify) {
    if (row.fileName.empty())
        return false;
    const fs::path file = fs::u8path(folder) / fs::u8path(row.fileName);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() != fs::file_type::regular || fs::file_size(file, error) != static_cast<std::uintmax_t>(row.bytes))
        return false;
    try {
        return !verify || Sha256FileHex(file) == row.sha256;
    } catch (const std::exception&) {
        return false;
    }
}

// The downloaded rows whose files went or changed wait for their turn again; returns how many.
int checkFiles(const std::string& folder, Manifest& manifest, bool verify) {
    int changed = 0;
    for (ManifestRow& row : manifest.rows) {
        if (row.status != ManifestRow::Status::Downloaded || fileIsIntact(folder, row, verify))
            continue;
        ManifestRow pending;
        pending.number = row.number;
        pending.kind = row.kind;
        pending.address = row.address;
        row = std::move(pending);
        ++changed;
    }
    return changed;
}

// The files the phone conversion made in the folder, by name.
std::vector<ManifestPhoneFile> phoneFiles(const std::string& folder) {
    std::vector<ManifestPhoneFile> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (isPhonePicture(name) && entry.symlink_status(error).type() == fs::file_type::regular)
            files.push_back({name, static_cast<std::int64_t>(entry.file_size(error))});
    }
    std::sort(files.begin(), files.end(),
              [](const ManifestPhoneFile& a, const ManifestPhoneFile& b) { return a.fileName < b.fileName; });
    return files;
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

// Whether the folder is a real one (never a link to somewhere else).
bool isRealFolder(const fs::path& folder) {
    std::error_code error;
    return fs::symlink_status(folder, error).type() == fs::file_type::directory;
}

// A name is free for the product when nothing is there, or a real folder whose manifest is the product's, damaged
// (the product is listed anew, its files kept) or missing.
bool isFolderOf(const fs::path& folder, const std::string& product) {
    std::error_code error;
    if (fs::symlink_status(folder, error).type() == fs::file_type::not_found)
        return true;
    if (!isRealFolder(folder))
        return false;
    const ManifestFile file = ReadManifest(folder.string());
    return file.state != ManifestFile::State::Read || ProductKey(file.manifest.site, file.manifest.itemId) == product;
}

} // namespace

std::map<std::string, std::string> FindProductFolders(const std::string& outputFolder) {
    std::map<std::string, std::string> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(outputFolder, error)) {
        if (entry.symlink_status(error).type() != fs::file_type::directory)
            continue;
        if (std::optional<Manifest> manifest = LoadManifest(entry.path().string()))
            folders.emplace(ProductKey(manifest->site, manifest->itemId), entry.path().string());
    }
    return folders;
}

namespace {

// How a product that listed nothing ends its report.
ProductReport::Outcome reportOutcome(ProductExtraction::Outcome outcome) {
    if (outcome == ProductExtraction::Outcome::Refused)
        return ProductReport::Outcome::Blocked;
    return outcome == ProductExtraction::Outcome::Gone ? ProductReport::Outcome::Gone : ProductReport::Outcome::Failed;
}

// A product listed without its description (the description could not be had): its manifest says why.
bool partiallyListed(const Manifest& manifest) {
    return manifest.reasonCode == "no-description-address" || manifest.reasonCode == "no-description" ||
           manifest.reasonCode == "description-unavailable";
}

} // namespace

ProductDownload::ProductDownload(const BatchOptions& options, const TransportTemplate& transport, CookieJar& cookieJar,
                                 Progress& progress, std::map<std::string, std::string>& knownFolders)
    : m_options(options), m_transport(transport), m_cookieJar(cookieJar), m_progress(progress),
      m_knownFolders(knownFolders), m_workers(transport, {options.connections, options.maxTries, options.retryWait,
                                                          options.cookies.empty() ? nullptr : &cookieJar}),
      m_pageClient(std::make_unique<HttpClient>(PageRequestProfile(), transport, &cookieJar)) {}

ProductExtraction ProductDownload::extract(const std::string& address, SiteCode site,
                                           const std::filesystem::path& savedPage) {
    std::lock_guard lock(m_pageClientInUse);
    ProductRequest request = productRequest(address, site, savedPage);
    request.client = m_pageClient.get();
    return ExtractProduct(request);
}

ProductRequest ProductDownload::productRequest(const std::string& address, SiteCode site,
                                               const std::filesystem::path& savedPage) const {
    return {.address = address,
            .site = site,
            .mainAndColour = m_options.mainAndColour,
            .background = m_options.background,
            .transport = m_transport,
            .cookieJar = &m_cookieJar,
            .stop = m_stopWatch.token(),
            .tries = m_options.maxTries,
            .retryWait = m_options.retryWait,
            .savedPage = savedPage};
}

ProductDownload::Listing ProductDownload::list(const std::string& address, SiteCode site,
                                               const std::filesystem::path& savedPage) {
    Listing listing;
    listing.start = Clock::now();
    listing.report.address = address;
    const std::string key = ProductKey(SiteShortName(site), ItemIdFromAddress(address));
    if (auto known = m_knownFolders.find(key); site >= kFirstSite && known != m_knownFolders.end()) {
        listing.folder = known->second;
        listing.manifest = LoadManifest(listing.folder).value_or(Manifest{});
    }
    const Manifest::Status status = listing.manifest.status;
    listing.listedBefore = !listing.folder.empty() && !listing.manifest.rows.empty() &&
                           (status == Manifest::Status::Complete || status == Manifest::Status::Incomplete) &&
                           !partiallyListed(listing.manifest);
    if (m_options.dryRun) {
        plan(address, site, listing.folder, listing.manifest, listing.listedBefore, listing.report);
        return listing;
    }
    listing.fetch = listing.listedBefore || listAnew(address, site, savedPage, listing);
    return listing;
}

void ProductDownload::begin(Listing& listing) {
    if (!listing.fetch || listing.recorder)
        return;
    ProductReport& report = listing.report;
    Manifest& manifest = listing.manifest;
    report.folder = listing.folder;
    removeLeftovers(listing.folder);
    if (listing.listedBefore)
        report.changed = checkFiles(listing.folder, manifest, m_options.verify);
    std::vector<PictureRow> toFetch;
    for (ManifestRow& row : manifest.rows) {
        if (wouldFetch(row, m_options.retryFailed)) {
            toFetch.push_back(requestRow(row));
        } else if (row.kind == PictureKind::ProductVideo && row.status == ManifestRow::Status::Pending) {
            row.status = ManifestRow::Status::Skipped;
            row.reason = "视频地址不是文件（MP4）或 HLS 播放列表，只列出";
        }
    }
    manifest.status = Manifest::Status::Incomplete;
    report.total = static_cast<int>(toFetch.size());
    listing.recorder = std::make_unique<ManifestRecorder>(listing.folder, manifest, report.total, m_progress);
    const int width = DecimalDigits(manifest.rows.size());
    listing.queued = m_workers.queue({listing.folder, std::move(toFetch), width, listing.recorder.get()});
}

ProductReport ProductDownload::finish(Listing& listing) {
    ProductReport& report = listing.report;
    if (listing.fetch) {
        begin(listing);
        listing.recorder->report();
        m_workers.wait(listing.queued);
        endRows(listing);
        writeRecord(listing);
        const bool finished =
            report.outcome == ProductReport::Outcome::Done || report.outcome == ProductReport::Outcome::Skipped;
        if (m_options.phone && finished && !StopRequest::requested())
            convertToPhone(listing.folder, listing.manifest, report);
        if (report.outcome == ProductReport::Outcome::Done && partiallyListed(listing.manifest)) {
            report.outcome = ProductReport::Outcome::Failed;
            report.reason = "只列出了部分图片：" + listing.manifest.reason;
        }
    }
    report.seconds = std::chrono::duration<double>(Clock::now() - listing.start).count();
    return report;
}

void ProductDownload::abandon(Listing& listing) {
    if (!listing.queued)
        return;
    m_workers.cancel(listing.queued);
    listing.manifest.updated = UtcTimestamp();
    SaveManifest(listing.folder, listing.manifest);
}

void ProductDownload::plan(const std::string& address, SiteCode site, const std::string& folder, Manifest& manifest,
                           bool listed, ProductReport& report) {
    if (site < kFirstSite) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "不是受支持网站的商品页地址";
        return;
    }
    if (!listed) {
        const ProductExtraction extraction = extract(address, site, {});
        manifest = listedManifest(address, site, extraction);
        if (extraction.outcome != ProductExtraction::Outcome::Listed || manifest.rows.empty()) {
            report.outcome = reportOutcome(extraction.outcome);
            report.reason = extraction.outcome == ProductExtraction::Outcome::Listed ? "没有列出图片" : extraction.text;
            return;
        }
    } else {
        report.folder = folder;
        report.changed = checkFiles(folder, manifest, m_options.verify);
    }
    for (const ManifestRow& row : manifest.rows)
        report.total += wouldFetch(row, m_options.retryFailed) ? 1 : 0;
    m_progress.productListed(static_cast<int>(manifest.rows.size()), report.total);
    for (const ManifestRow& row : manifest.rows)
        m_progress.planned(row, wouldFetch(row, m_options.retryFailed));
    report.outcome = ProductReport::Outcome::Skipped;
    report.reason = "试运行：将获取 " + std::to_string(report.total) + " 张，跳过 " +
                    std::to_string(manifest.rows.size() - static_cast<std::size_t>(report.total)) + " 张";
}

bool ProductDownload::listAnew(const std::string& address, SiteCode site, const std::filesystem::path& savedPage,
                               Listing& listing) {
    Manifest& manifest = listing.manifest;
    std::string& folder = listing.folder;
    ProductReport& report = listing.report;
    if (site < kFirstSite && savedPage.empty()) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "不是受支持网站的商品页地址";
        return false;
    }
    const ProductExtraction extraction = extract(address, site, savedPage);
    manifest = listedManifest(address, site, extraction);
    listing.record = extraction.result.record;
    const std::string key = ProductKey(manifest.site, manifest.itemId);
    if (extraction.outcome == ProductExtraction::Outcome::Listed && !manifest.rows.empty()) {
        folder = chooseFolder(key, manifest);
        if (extraction.partial) {
            // Listed without its description: the pictures are fetched, the product is not done, and the next run
            // lists it again.
            manifest.reason = extraction.text;
            manifest.reasonCode = extraction.reason;
        }
    } else {
        const bool refused = extraction.outcome == ProductExtraction::Outcome::Refused;
        manifest.status = refused ? Manifest::Status::Blocked : Manifest::Status::Failed;
        const bool listed = extraction.outcome == ProductExtraction::Outcome::Listed;
        manifest.reason = listed ? "没有列出图片" : extraction.text;
        manifest.reasonCode = listed ? "no-pictures" : extraction.reason;
        report.outcome = reportOutcome(extraction.outcome);
        report.reason = manifest.reason;
        folder = chooseFolder(key, manifest);
    }
    std::error_code error;
    fs::create_directory(folder, error);
    if (!isRealFolder(folder) || !SaveManifest(folder, manifest)) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "商品文件夹 " + folder + " 无法写入";
        m_outputBroken = true;
        return false;
    }
    report.folder = folder;
    return manifest.status != Manifest::Status::Blocked && manifest.status != Manifest::Status::Failed;
}

std::string ProductDownload::chooseFolder(const std::string& key, const Manifest& manifest) {
    if (auto known = m_knownFolders.find(key); known != m_knownFolders.end())
        return known->second;
    const std::string name = ExpandNamePattern(m_options.namePattern, manifest.site, manifest.itemId,
                                               manifest.title.empty() ? manifest.itemId : manifest.title);
    const fs::path base = fs::path(m_options.outputFolder) / name;
    fs::path folder = base;
    for (int n = 2; !isFolderOf(folder, key); ++n)
        folder = base.string() + "-" + std::to_string(n);
    m_knownFolders[key] = folder.string();
    return folder.string();
}

void ProductDownload::endRows(Listing& listing) {
    Manifest& manifest = listing.manifest;
    ProductReport& report = listing.report;
    ManifestRecorder& recorder = *listing.recorder;
    const bool wasListed = listing.listedBefore;
    const std::string& folder = listing.folder;
    m_outputBroken = m_outputBroken || m_workers.outputBroken();
    recorder.markDuplicates(m_options.dedupe);

    const int pending = manifest.count(ManifestRow::Status::Pending);
    const int failed = manifest.count(ManifestRow::Status::Failed);
    manifest.status = pending == 0 && failed == 0 ? Manifest::Status::Complete : Manifest::Status::Incomplete;
    manifest.updated = UtcTimestamp();
    const bool written = SaveManifest(folder, manifest) && recorder.manifestWritten();
    report.downloaded = recorder.downloaded();
    report.failed = recorder.failed();
    report.bytes = recorder.bytes();
    if (!written) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "清单无法写入";
        m_outputBroken = true;
    } else if (pending > 0) {
        report.outcome = ProductReport::Outcome::Stopped;
        report.reason = "还有 " + std::to_string(pending) + " 张图片未获取";
    } else if (failed > 0) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = std::to_string(failed) + " 张图片失败";
        if (!m_options.retryFailed && report.total == 0)
            report.reason += "（用 --retry-failed 重新获取）";
    } else if (wasListed && report.total == 0) {
        report.outcome = ProductReport::Outcome::Skipped;
        report.reason = "已完成";
    } else {
        report.outcome = ProductReport::Outcome::Done;
    }
}

// The product's record beside its manifest: what its page stated (read now, or by an earlier run), each colour with
// the file of its picture, the colour pictures named by their colours when asked for.
void ProductDownload::writeRecord(Listing& listing) {
    std::optional<ProductRecord> record = listing.record ? listing.record : LoadProductRecord(listing.folder);
    if (!record)
        return;
    if (record->itemId.empty())
        record->itemId = listing.manifest.itemId;
    if (m_options.nameColours && NameColourFiles(listing.folder, listing.manifest, *record) &&
        !SaveManifest(listing.folder, listing.manifest))
        m_outputBroken = true;
    AttachColourFiles(listing.manifest, *record);
    if (!SaveFolderFile(listing.folder, kProductRecordFileName, ProductRecordText(*record))) {
        listing.report.outcome = ProductReport::Outcome::Failed;
        listing.report.reason = "商品记录无法写入";
        m_outputBroken = true;
    }
}

void ProductDownload::convertToPhone(const std::string& folder, Manifest& manifest, ProductReport& report) {
    PhoneJobSettings settings = *m_options.phone;
    settings.inputFolder = folder;
    settings.outputFolder = folder;
    QuietConversionPort port;
    RunPhoneConversion(settings, port);
    manifest.phone = phoneFiles(folder);
    manifest.updated = UtcTimestamp();
    report.phone = static_cast<int>(manifest.phone.size());
    if (!SaveManifest(folder, manifest)) {
        report.outcome = ProductReport::Outcome::Failed;
        report.reason = "清单无法写入";
        m_outputBroken = true;
    }
}

} // namespace vorla
