#include "terminal_progress.h"

#include "printable_text.h"

namespace vorla {

namespace {

constexpr int kBarWidth = 24;

std::string bar(int done, int total) {
    const int filled = total > 0 ? done * kBarWidth / total : 0;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]";
}

} // namespace

void TerminalProgress::redraw(const std::string& line) {
    // Back to the start of the line and clear it, then the new text without a line end.
    std::fputs(("\r\x1b[2K" + PrintableText(line)).c_str(), m_out);
    std::fflush(m_out);
}

void TerminalProgress::productStarted(int index, int count, const std::string& address) {
    m_index = index;
    m_count = count;
    m_address = address;
    redraw(prefix() + "listing " + address);
}

void TerminalProgress::productListed(int, int toFetch) {
    redraw(prefix() + bar(0, toFetch) + " 0/" + std::to_string(toFetch));
}

void TerminalProgress::pictureDone(const ManifestRow&, int done, int toFetch, std::int64_t bytes, double seconds) {
    const auto rate = static_cast<std::int64_t>(seconds > 0 ? static_cast<double>(bytes) / seconds : 0);
    redraw(prefix() + bar(done, toFetch) + " " + std::to_string(done) + "/" + std::to_string(toFetch) + " " +
           HumanBytes(bytes) + " " + HumanBytes(rate) + "/s");
}

void TerminalProgress::planned(const ManifestRow& row, bool fetch) {
    redraw(plannedLine(row, fetch));
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void TerminalProgress::productFinished(const ProductReport& report) {
    redraw(finishedLine(report));
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

} // namespace vorla
