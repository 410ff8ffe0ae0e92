#pragma once

#include "cookies_txt.h"
#include "phone_job_settings.h"
#include "product_name.h"

#include <chrono>
#include <optional>
#include <string>

namespace vorla {

// Everything a `list` or `get` batch works from, fixed when it starts: the command line's options first, then
// the window's settings file where a value applies, then the window's defaults.
struct BatchOptions {
    std::string proxy = {}; // --proxy: every request through it (empty: the environment's, if any)
    std::string outputFolder = ".";
    std::string namePattern = kDefaultNamePattern;
    bool mainAndColour = true; // the window's "MainPictuer"
    bool background = false;   // the window's "Background"
    bool dedupe = false;
    bool nameColours = false; // colour pictures named by their colour, from the product's record
    bool retryFailed = false;
    bool stopWhenBlocked = false;
    std::chrono::milliseconds delay{1000};
    std::chrono::milliseconds blockedDelay{60000};
    std::chrono::milliseconds retryWait{1000};
    int maxTries = 3;
    int connections = 4; // per product, so at most this many to one host
    bool verify = false;
    bool dryRun = false; // list and tell what would be fetched; write nothing // a rerun compares each earlier file's
                         // SHA-256 too, not only its size
    // Converts each product folder into phone pictures after its download, in the folder itself; the folders in
    // the settings are filled per product.
    std::optional<PhoneJobSettings> phone;
    // Cookies given with --cookies: in the jar of every page and picture request, never written anywhere.
    std::vector<Cookie> cookies;
};

} // namespace vorla
