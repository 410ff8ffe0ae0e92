#include "line_progress.h"

namespace vorla {

namespace {

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

} // namespace

void LineProgress::print(const std::string& line) {
    std::fputs(line.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

std::string LineProgress::prefix() const {
    return "[" + std::to_string(m_index) + "/" + std::to_string(m_count) + "] ";
}

void LineProgress::productStarted(int index, int count, const std::string& address) {
    m_index = index;
    m_count = count;
    print(prefix() + address);
}

void LineProgress::productListed(int rows, int toFetch) {
    print(prefix() + std::to_string(rows) + " rows listed, " + std::to_string(toFetch) + " to fetch");
}

void LineProgress::pictureDone(const ManifestRow& row, int, int, std::int64_t, double) {
    if (row.status == ManifestRow::Status::Failed)
        print(prefix() + "row " + std::to_string(row.number) + " failed: " + row.reason + " (" + row.address + ")");
}

std::string LineProgress::finishedLine(const ProductReport& report) const {
    std::string line = prefix() + OutcomeName(report.outcome);
    if (!report.reason.empty())
        line += ": " + report.reason;
    if (report.total > 0 || report.downloaded > 0) {
        line += (report.reason.empty() ? ": " : "; ") + std::to_string(report.downloaded) + " of " +
                std::to_string(report.total) + " pictures, " + HumanBytes(report.bytes) + ", " +
                seconds(report.seconds);
    }
    if (!report.folder.empty())
        line += " -> " + report.folder;
    return line;
}

void LineProgress::productFinished(const ProductReport& report) {
    print(finishedLine(report));
}

void LineProgress::waiting(const std::string& site, double value) {
    if (value >= 2.0)
        print("waiting " + seconds(value) + " before the next " + site + " product");
}

void LineProgress::runFinished(const RunSummary& summary) {
    print("products: " + std::to_string(summary.done) + " done, " + std::to_string(summary.blocked) + " blocked, " +
          std::to_string(summary.failed) + " failed, " + std::to_string(summary.skipped) + " skipped" +
          (summary.stopped > 0 ? ", " + std::to_string(summary.stopped) + " stopped" : std::string()) + "; pictures: " +
          std::to_string(summary.pictures) + ", " + HumanBytes(summary.bytes) + ", " + seconds(summary.seconds));
}

} // namespace vorla
