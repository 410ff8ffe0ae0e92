#include "progress.h"

#include "json_progress.h"
#include "line_progress.h"
#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>

namespace vorla {

std::string OutcomeName(ProductReport::Outcome outcome) {
    switch (outcome) {
    case ProductReport::Outcome::Done:
        return "done";
    case ProductReport::Outcome::Failed:
        return "failed";
    case ProductReport::Outcome::Blocked:
        return "blocked";
    case ProductReport::Outcome::Gone:
        return "gone";
    case ProductReport::Outcome::Skipped:
        return "skipped";
    case ProductReport::Outcome::Stopped:
        return "stopped";
    }
    return "failed";
}

std::string OutcomeText(ProductReport::Outcome outcome) {
    switch (outcome) {
    case ProductReport::Outcome::Done:
        return "完成";
    case ProductReport::Outcome::Failed:
        return "失败";
    case ProductReport::Outcome::Blocked:
        return "被网站拦截";
    case ProductReport::Outcome::Gone:
        return "商品已下架";
    case ProductReport::Outcome::Skipped:
        return "跳过";
    case ProductReport::Outcome::Stopped:
        return "已停止";
    }
    return "失败";
}

Progress::Style Progress::styleFor(std::FILE* out, bool json) {
    if (json)
        return Style::Json;
    return ::isatty(::fileno(out)) ? Style::Terminal : Style::Lines;
}

std::unique_ptr<Progress> Progress::make(Style style, std::FILE* out) {
    switch (style) {
    case Style::Terminal:
        return std::make_unique<TerminalProgress>(out);
    case Style::Json:
        return std::make_unique<JsonProgress>(out);
    case Style::Lines:
        break;
    }
    return std::make_unique<LineProgress>(out);
}

std::string HumanBytes(std::int64_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%.0f KiB", static_cast<double>(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    return text;
}

} // namespace vorla
