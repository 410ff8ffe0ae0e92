#pragma once

#include <string>

namespace vorla {

// How an extraction ended, for a front end that has no window to look at.
struct ExtractionOutcome {
    enum class Kind {
        Listed,  // the job ended with its count message, or listed rows before it ended otherwise
        Refused, // the site showed a login or security check instead of the product; nothing was listed
        Failed,  // nothing was listed and the job ended on a failure (page fetch, description, anything else)
        Closed,  // the window went away while the job ran
    };
    Kind kind = Kind::Failed;
    std::string text; // the last status text the job showed (empty when it showed none)
};

} // namespace vorla
