#pragma once

#include "cookie_jar.h"
#include "picture_list.h"
#include "site_code.h"
#include "transport_template.h"

#include <string>

namespace vorla {

// What the extraction job gave for one product address.
struct ProductExtraction {
    enum class Outcome { Listed, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    std::string text; // the job's last word: the count message, or why nothing was listed
    std::string title;
    PictureList list;
};

// Runs the shared extraction job on the calling thread, through a port that keeps the rows in memory and the
// job's texts for the report; the options are those of the window's two check boxes.
ProductExtraction ExtractProduct(const std::string& address, SiteCode site, bool mainAndColour, bool background,
                                 const TransportTemplate& transport, CookieJar& cookieJar);

} // namespace vorla
