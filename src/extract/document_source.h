#pragma once

#include "http_client.h"

#include <optional>
#include <string>

namespace vorla {

// Where the extraction gets the description document that a product page names: over the network for a page
// that was fetched, or from wherever else a page came from. Used on the job's thread only.
class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    // The document's text, decoded like the page; nothing when it cannot be had (any failure counts the same).
    virtual std::optional<std::string> fetch(const std::string& address) = 0;
    // The document of the last successful fetch as today's layouts read it, when that differs from the decoded
    // text (see ProductPage::layoutText); empty: the decoded text.
    virtual std::string_view layoutText() const { return {}; }
    // Why the last fetch had nothing.
    virtual HttpFailure failure() const { return {}; }
    // The job is ending: let go of connections before the extract button comes back.
    virtual void release() {}
};

} // namespace vorla
