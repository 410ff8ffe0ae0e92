#include "json_progress.h"

#include "printable_text.h"

namespace vorla {

using json = nlohmann::json;

void PrintJsonLine(std::FILE* out, const json& object) {
    const std::string line = PrintableJson(object.dump(-1, ' ', false, json::error_handler_t::replace));
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void JsonProgress::productStarted(int index, int count, const std::string& address) {
    m_address = address;
    PrintJsonLine(m_out, {{"event", "product"}, {"index", index}, {"count", count}, {"address", address}});
}

void JsonProgress::productListed(int rows, int toFetch) {
    PrintJsonLine(m_out, {{"event", "listed"}, {"address", m_address}, {"rows", rows}, {"to_fetch", toFetch}});
}

void JsonProgress::pictureDone(const ManifestRow& row, int done, int toFetch, std::int64_t bytes, double seconds) {
    json event = {{"event", "picture"},     {"address", m_address},
                  {"number", row.number},   {"kind", KindName(row.kind)},
                  {"source", row.address},  {"status", StatusName(row.status)},
                  {"done", done},           {"to_fetch", toFetch},
                  {"product_bytes", bytes}, {"seconds", seconds}};
    if (!row.fileName.empty())
        event["file"] = row.fileName;
    if (!row.reason.empty())
        event["reason"] = row.reason;
    if (!row.reasonCode.empty())
        event["reason_code"] = row.reasonCode;
    if (row.status == ManifestRow::Status::Downloaded)
        event["bytes"] = row.bytes;
    if (row.tries > 0)
        event["tries"] = row.tries;
    PrintJsonLine(m_out, event);
}

void JsonProgress::planned(const ManifestRow& row, bool fetch) {
    PrintJsonLine(m_out, {{"event", "plan"},
                          {"address", m_address},
                          {"number", row.number},
                          {"kind", KindName(row.kind)},
                          {"source", row.address},
                          {"status", StatusName(row.status)},
                          {"fetch", fetch}});
}

void JsonProgress::productFinished(const ProductReport& report) {
    PrintJsonLine(m_out, {{"event", "finished"},
                          {"address", report.address},
                          {"folder", report.folder},
                          {"outcome", OutcomeName(report.outcome)},
                          {"reason", report.reason},
                          {"downloaded", report.downloaded},
                          {"failed", report.failed},
                          {"to_fetch", report.total},
                          {"changed", report.changed},
                          {"phone", report.phone},
                          {"bytes", report.bytes},
                          {"seconds", report.seconds}});
}

void JsonProgress::waiting(const std::string& site, double seconds) {
    PrintJsonLine(m_out, {{"event", "waiting"}, {"site", site}, {"seconds", seconds}});
}

void JsonProgress::runFinished(const RunSummary& summary) {
    PrintJsonLine(m_out, {{"event", "summary"},
                          {"done", summary.done},
                          {"blocked", summary.blocked},
                          {"failed", summary.failed},
                          {"skipped", summary.skipped},
                          {"stopped", summary.stopped},
                          {"pictures", summary.pictures},
                          {"output_broken", summary.outputBroken},
                          {"bytes", summary.bytes},
                          {"seconds", summary.seconds}});
}

} // namespace vorla
