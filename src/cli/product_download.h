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
        bool blocked() const { return report.outcome == ProductReport::Outcome::Blocked; }
    };

    ProductReport run(const std::string& address, SiteCode site, const std::filesystem::path& savedPage = {});
    // The two halves of run(). list() tells the progress nothing, so that it may run on another thread while the
    // pictures of the product before are fetched; finish() fetches, converts and reports.
    Listing list(const std::string& address, SiteCode site, const std::filesystem::path& savedPage = {});
    // The extraction of a product with the run's options.
    ProductRequest productRequest(const std::string& address, SiteCode site,
                                  const std::filesystem::path& savedPage) const;
    ProductReport finish(Listing& listing);
    // True once the output could not be written (a full disk, no permission): the run must end.
    bool outputBroken() const { return m_outputBroken; }

private:
    void plan(const std::string& address, SiteCode site, const std::string& folder, Manifest& manifest, bool listed,
              ProductReport& report);
    bool listAnew(const std::string& address, SiteCode site, const std::filesystem::path& savedPage, Listing& listing);
    void writeRecord(Listing& listing);
    std::string chooseFolder(const std::string& key, const Manifest& manifest);
    void fetchRows(const std::string& folder, Manifest& manifest, bool wasListed, ProductReport& report);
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
    std::atomic<bool> m_outputBroken{false};
};

} // namespace vorla
