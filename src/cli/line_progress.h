#pragma once

#include "progress.h"

namespace vorla {

// Progress as plain lines, for output that is no terminal: a line when a product starts, one per picture that
// fails, one when the product ends, and the summary.
class LineProgress : public Progress {
public:
    explicit LineProgress(std::FILE* out) : m_out(out) {}
    void productStarted(int index, int count, const std::string& address) override;
    void productListed(int rows, int toFetch) override;
    void pictureDone(const ManifestRow& row, int done, int toFetch, std::int64_t bytes, double seconds) override;
    void planned(const ManifestRow& row, bool fetch) override;
    void productFinished(const ProductReport& report) override;
    void waiting(const std::string& site, double seconds) override;
    void runFinished(const RunSummary& summary) override;

protected:
    void print(const std::string& line);
    std::string finishedLine(const ProductReport& report) const;
    std::string plannedLine(const ManifestRow& row, bool fetch) const;
    std::string prefix() const;

    std::FILE* m_out;
    int m_index = 0;
    int m_count = 0;
};

} // namespace vorla
