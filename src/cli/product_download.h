#pragma once

#include "batch_options.h"
#include "cookie_jar.h"
#include "manifest.h"
#include "progress.h"
#include "site_code.h"
#include "transport_template.h"

#include <map>
#include <string>

namespace vorla {

// The product folders under an output folder that hold a manifest, by the product address each records.
std::map<std::string, std::string> FindProductFolders(const std::string& outputFolder);

// One product of `get`: lists it with the shared extraction job (or takes its rows from the manifest of an
// earlier run), picks its folder, and fetches the rows still missing with the shared download job, keeping the
// manifest up to date; then the phone conversion when asked for. `knownFolders` maps product addresses to the
// folders of earlier runs and gains the folder made here.
class ProductDownload {
public:
    ProductDownload(const BatchOptions& options, const TransportTemplate& transport, CookieJar& cookieJar,
                    Progress& progress, std::map<std::string, std::string>& knownFolders);

    ProductReport run(const std::string& address, SiteCode site);

private:
    bool listAnew(const std::string& address, SiteCode site, Manifest& manifest, std::string& folder,
                  ProductReport& report);
    std::string chooseFolder(const std::string& address, const Manifest& manifest);
    void fetchRows(const std::string& folder, Manifest& manifest, ProductReport& report);
    void convertToPhone(const std::string& folder);

    const BatchOptions& m_options;
    const TransportTemplate& m_transport;
    CookieJar& m_cookieJar;
    Progress& m_progress;
    std::map<std::string, std::string>& m_knownFolders;
};

} // namespace vorla
