#pragma once

#include "product_extraction.h"
#include "stop_request.h"

#include "batch_options.h"
#include "cookie_jar.h"
#include "manifest.h"
#include "picture_workers.h"
#include "progress.h"
#include "site_code.h"
#include "transport_template.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorla {

// The product folders under an output folder that hold a manifest, by ProductKey. Links are never product folders.
std::map<std::string, std::string> FindProductFolders(const std::string& outputFolder);

// One product of `get`: lists it with the shared extraction job (or takes its rows from the manifest of an
// earlier run, after checking that the files it names are still there and unchanged), picks its folder, and
// fetches the rows still missing over several connections, keeping the manifest up to date; then the phone
// conversion when asked for. `knownFolders` maps products (ProductKey) to the folders of earlier runs and gains
// the folder made here.
class ProductDownload {
public:
    ProductDownload(const BatchOptions& options, const TransportTemplate& transport, CookieJar& cookieJar,
                    Progress& progress, std::map<std::string, std::string>& knownFolders);

    // A product as listed: from its page, or from the manifest of an earlier run.
    struct Listing {
        ProductReport report; // so far; final when there is nothing to fetch
        Manifest manifest;
        std::string folder;
        bool listedBefore = false;           // the rows come from an earlier run's manifest
        bool fetch = false;                  // its rows are to be fetched
        std::optional<ProductRecord> record; // what its page stated, when it was listed anew and stated any
        std::chrono::steady_clock::time_point start;
        // Once begun: the recorder of its rows (it refers to the manifest) and their place in the workers' queue,
        // declared last so that a listing let go of early takes its rows off the queue before anything goes.
        std::unique_ptr<ManifestRecorder> recorder;
        PictureWorkers::Ticket queued;
        bool blocked() const { return report.outcome == ProductReport::Outcome::Blocked; }
    };

    // A product in two halves. list() tells the progress nothing, so that it may run on another thread while the
    // pictures of the product before are fetched; finish() fetches, converts and reports.
    Listing list(const std::string& address, SiteCode site, const std::filesystem::path& savedPage = {});
    // The extraction of a product with the run's options.
    ProductRequest productRequest(const std::string& address, SiteCode site,
                                  const std::filesystem::path& savedPage) const;
    // Starts fetching the rows of a listing; its pictures are taken once those of every product begun before are.
    // The listing must stay where it is (it is referred to) until finish() or abandon() has returned.
    void begin(Listing& listing);
    ProductReport finish(Listing& listing);
    // A listing begun that the run will not finish: its pictures not yet started stay pending; waits for those
    // under way and keeps its manifest.
    void abandon(Listing& listing);
    // True once the output could not be written (a full disk, no permission): the run must end.
    bool outputBroken() const { return m_outputBroken; }

private:
    ProductExtraction extract(const std::string& address, SiteCode site, const std::filesystem::path& savedPage);
    void plan(const std::string& address, SiteCode site, const std::string& folder, Manifest& manifest, bool listed,
              ProductReport& report);
    bool listAnew(const std::string& address, SiteCode site, const std::filesystem::path& savedPage, Listing& listing);
    void writeRecord(Listing& listing);
    std::string chooseFolder(const std::string& key, const Manifest& manifest);
    void endRows(Listing& listing);
    void convertToPhone(const std::string& folder, Manifest& manifest, ProductReport& report);

    const BatchOptions& m_options;
    const TransportTemplate& m_transport;
    CookieJar& m_cookieJar;
    StopWatch m_stopWatch; // Ctrl+C ends a page's transfer under way at once
    Progress& m_progress;
    std::map<std::string, std::string>& m_knownFolders;
    // The picture clients of the whole batch, so that their connections to the picture servers stay open from one
    // product to the next.
    PictureWorkers m_workers;
    // The page client of the whole batch, for the same reason; one product is listed at a time.
    std::unique_ptr<HttpClient> m_pageClient;
    std::mutex m_pageClientInUse;
    std::atomic<bool> m_outputBroken{false};
};

} // namespace vorla
