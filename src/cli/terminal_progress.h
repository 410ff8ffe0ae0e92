#pragma once

#include "line_progress.h"

namespace vorla {

// Progress on a terminal: one line per product, redrawn in place with a bar (pictures done of those to fetch,
// bytes, rate) until the product ends; then the product's closing line stays.
class TerminalProgress : public LineProgress {
public:
    using LineProgress::LineProgress;
    void productStarted(int index, int count, const std::string& address) override;
    void productListed(int rows, int toFetch) override;
    void pictureDone(const ManifestRow& row, int done, int toFetch, std::int64_t bytes, double seconds) override;
    void planned(const ManifestRow& row, bool fetch) override;
    void productFinished(const ProductReport& report) override;

private:
    void redraw(const std::string& line);
    std::string m_address;
};

} // namespace vorla
