#include "line_progress.h"

#include "printable_text.h"

namespace vorla {

namespace {

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f 秒", value);
    return text;
}

} // namespace

void LineProgress::print(const std::string& line) {
    std::fputs(PrintableText(line).c_str(), m_out);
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
    print(prefix() + "列出 " + std::to_string(rows) + " 行，本次获取 " + std::to_string(toFetch) + " 张");
}

void LineProgress::pictureDone(const ManifestRow& row, int, int, std::int64_t, double) {
    if (row.status == ManifestRow::Status::Failed)
        print(prefix() + "第 " + std::to_string(row.number) + " 张失败：" + row.reason + "（" + row.address + "）");
}

std::string LineProgress::plannedLine(const ManifestRow& row, bool fetch) const {
    const std::string number = "第 " + std::to_string(row.number) + " 张";
    if (fetch)
        return prefix() + "将获取" + number + "：" + row.address;
    return prefix() + "跳过" + number + "（" + StatusName(row.status) + "）：" + row.address;
}

void LineProgress::planned(const ManifestRow& row, bool fetch) {
    print(plannedLine(row, fetch));
}

std::string LineProgress::finishedLine(const ProductReport& report) const {
    std::string line = prefix() + OutcomeText(report.outcome);
    if (!report.reason.empty())
        line += "：" + report.reason;
    if (report.total > 0 || report.downloaded > 0) {
        line += (report.reason.empty() ? "：" : "；") + std::to_string(report.downloaded) + "/" +
                std::to_string(report.total) + " 张图片，" + HumanBytes(report.bytes) + "，" + seconds(report.seconds);
    }
    if (report.changed > 0)
        line += "；" + std::to_string(report.changed) + " 个文件缺失或已改变，已重新获取";
    if (report.phone > 0)
        line += "；手机图片 " + std::to_string(report.phone) + " 张";
    if (!report.folder.empty())
        line += " -> " + report.folder;
    return line;
}

void LineProgress::productFinished(const ProductReport& report) {
    print(finishedLine(report));
}

void LineProgress::waiting(const std::string& site, double value) {
    if (value >= 2.0)
        print("等待 " + seconds(value) + "后取下一个 " + site + " 商品");
}

void LineProgress::runFinished(const RunSummary& summary) {
    print("商品：完成 " + std::to_string(summary.done) + " 个，被拦截 " + std::to_string(summary.blocked) +
          " 个，失败 " + std::to_string(summary.failed) + " 个，跳过 " + std::to_string(summary.skipped) + " 个" +
          (summary.stopped > 0 ? "，停止 " + std::to_string(summary.stopped) + " 个" : std::string()) + "；图片：" +
          std::to_string(summary.pictures) + " 张，" + HumanBytes(summary.bytes) + "，" + seconds(summary.seconds) +
          (summary.outputBroken ? "；输出无法写入，运行已停止" : ""));
}

} // namespace vorla
