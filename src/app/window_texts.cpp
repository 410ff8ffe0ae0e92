#include "window_texts.h"

#include "port_closed.h"
#include "site_profile.h"
#include "text_util.h"

#include <cstdio>

namespace vorla {

namespace {

using Ending = ExtractionEnding;

// An error page's text never needs more bytes than this to fill kStatusTextLimit characters.
constexpr std::size_t kStatusBytesDecoded = 4 * kStatusTextLimit;

// The status of a description document that could not be had: one too long or too slow says so.
std::string_view descriptionFailureStatus(HttpFailure::Kind kind) {
    switch (kind) {
    case HttpFailure::Kind::TooLarge:
        return kPageTooLargeStatus;
    case HttpFailure::Kind::Deadline:
        return kPageDeadlineStatus;
    default:
        return kDescriptionFailedStatus;
    }
}

// A box, then its first line on the status line.
void showBoxAndFirstLine(ExtractionWindow& window, const std::string& message) {
    window.setExtractEnabled(true);
    window.showMessage(message);
    window.showStatus(message.substr(0, message.find("\r\n")));
}

void showListed(const ExtractionResult& result, ExtractionWindow& window) {
    // A site that keeps its description in the page gives the button back before the count, as it always has.
    const bool buttonFirst = ProfileOf(result.site).rules.descriptionInPage;
    if (buttonFirst)
        window.setExtractEnabled(true);
    window.showStatus(ExtractionCountMessage(result.rowCount));
    if (!buttonFirst)
        window.setExtractEnabled(true);
}

void showDescriptionFailure(const ExtractionResult& result, ExtractionWindow& window, std::string_view helpAddress) {
    window.setExtractEnabled(true);
    window.showMessage(std::string(kDescriptionFailedMessage));
    window.showStatus(std::string(descriptionFailureStatus(result.failure.kind)));
    if (ProfileOf(result.site).helpOnDescriptionFailure && !helpAddress.empty())
        window.openAddress(std::string(helpAddress));
}

} // namespace

std::string ExtractionCountMessage(int rowCount) {
    return "图片链接提取完毕！提取到图片 " + std::to_string(rowCount) + " 张。";
}

std::string_view ExtractionStepText(ExtractionStep step) {
    return step == ExtractionStep::ReadingSavedPage ? kReadingSavedPageStatus : kFetchingStatus;
}

// An error page without text shows its status, so that the status line never goes blank. libcurl's messages are
// ASCII.
std::string PageFailureText(const HttpFailure& failure, TextEncoding encoding) {
    switch (failure.kind) {
    case HttpFailure::Kind::Http:
        break;
    case HttpFailure::Kind::TooLarge:
        return std::string(kPageTooLargeStatus);
    case HttpFailure::Kind::Deadline:
        return std::string(kPageDeadlineStatus);
    case HttpFailure::Kind::BadAddress:
        return std::string(kBadAddressStatus);
    case HttpFailure::Kind::InternalRedirect:
        return std::string(kInternalRedirectStatus);
    case HttpFailure::Kind::Transport:
    case HttpFailure::Kind::Stopped:
        return failure.message;
    }
    const std::string_view bytes = std::string_view(failure.message).substr(0, kStatusBytesDecoded);
    const std::string text = DecodeText(bytes, encoding);
    if (text::isBlank(text))
        return "HTTP " + std::to_string(failure.status);
    return std::string(text::firstChars(text, kStatusTextLimit));
}

namespace {

// What showed it: the HTTP status, or the page the site answered with.
std::string whatShowedIt(const ExtractionResult& result) {
    if (result.failure.kind == HttpFailure::Kind::Http && result.failure.status != 0)
        return "网站回答 HTTP " + std::to_string(result.failure.status);
    if (result.redirectedHome)
        return "商品链接被转到了网站首页";
    return "网站显示了" + result.detail;
}

} // namespace

std::string GoneMessage(const ExtractionResult& result) {
    return "该商品已不存在：网站说它已被删除或下架（" + whatShowedIt(result) +
           "）。\r\n"
           "请在浏览器中打开该链接确认；若商品换了新链接，请复制新链接再提取。";
}

std::string SiteErrorMessage(const ExtractionResult& result) {
    std::string wait = "请稍后再试";
    if (result.failure.retryAfter > 0)
        wait += "（网站要求至少等待 " + std::to_string(result.failure.retryAfter) + " 秒）";
    return "网站暂时出错，没有给出商品页面（" + whatShowedIt(result) +
           "）。\r\n"
           "这不是链接的问题，" +
           wait + "。";
}

std::string DownloadFailureText(const RowOutcome& outcome) {
    if (outcome.httpStatus > 0)
        return "HTTP " + std::to_string(outcome.httpStatus);
    if (outcome.writeError != 0)
        return "文件无法写入（" + outcome.failure + "）";
    if (outcome.refusedContent)
        return "不是图片（" + outcome.failure + "）";
    if (outcome.failure == "empty reply")
        return "网站回答为空";
    if (!outcome.fetchFailure)
        return outcome.failure;
    const HttpFailure& failure = *outcome.fetchFailure;
    switch (failure.kind) {
    case HttpFailure::Kind::TooLarge:
        return "图片太大";
    case HttpFailure::Kind::Deadline:
        return "读取时间过长（" + failure.message + "）";
    case HttpFailure::Kind::Stopped:
        return "已停止";
    default:
        break;
    }
    const bool timedOut =
        failure.message.find("timed out") != std::string::npos || failure.message.find("Timeout") != std::string::npos;
    return (timedOut ? "超时（" : "网络错误（") + failure.message + "）";
}

std::string DownloadingText(const PictureRow& row) {
    return "正在下载第 " + row.caption + " 张原图";
}

void ShowDownloadEnding(const DownloadResult& result, DownloadWindow& window) {
    try {
        if (result.stopped) {
            window.showStatus(std::string(kDownloadStoppedText));
            window.setDownloadEnabled(true);
            return;
        }
        std::string text = std::string(kDownloadFinishedText);
        if (result.failed > 0)
            text += "（" + std::to_string(result.failed) + " 张失败）";
        if (result.passedOver > 0)
            text += "（" + std::to_string(result.passedOver) + " 张未下载：" +
                    (window.listClearedSinceStart() ? "列表已清空" : "已从列表删除") + "）";
        window.showStatus(text);
        window.setDownloadEnabled(true);
        if (window.readOpenFolderOption())
            window.openFolder(result.folder);
    } catch (const PortClosed&) {
        // The window is gone: nobody is left to tell.
    }
}

void ShowDownloadRefusal(DownloadRefusal refusal, DownloadStartPort& window) {
    if (refusal == DownloadRefusal::SaveFolderMissing)
        window.showMessage(std::string(kSaveFolderMissingText));
    else
        window.showStatus(std::string(kEmptyListText));
}

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ConvertingText(const std::string& path) {
    return "图片：" + fileNameOf(path) + " 正在执行转换";
}

std::string NotWrittenText(const std::string& path, const std::string& why) {
    return ConvertingText(path) + "，写入失败：" + why;
}

std::string PhoneFolderMissingText(const PhoneFolderCheck& check) {
    if (check.missing == PhoneFolderCheck::Missing::Input)
        return "目标文件夹：" + check.inputFolder + " 不存在";
    if (check.missing == PhoneFolderCheck::Missing::Output)
        return "输出文件夹：" + check.outputFolder + " 不存在";
    return {};
}

void ShowConversionEnding(const ConversionResult& result, ConversionWindow& window) {
    using Ending = ConversionResult::Ending;
    try {
        if (result.ending == Ending::WrongSize) {
            window.showStatus(std::string(kWrongSizeText));
        } else if (result.ending == Ending::Stopped) {
            window.showStatus(std::string(kConversionStoppedText));
        } else if (result.ending == Ending::Converted) {
            // What happened follows the completion text: pictures converted, the files passed over or not
            // converted, and among those the pictures whose outputs could not be written.
            std::string counts =
                "（已转换 " + std::to_string(result.converted) + " 张，跳过 " + std::to_string(result.skipped) + " 张";
            if (result.failedWrites > 0)
                counts += "，写入失败 " + std::to_string(result.failedWrites) + " 张";
            window.showStatus("图片已转换完毕！输出目录为：" + result.outputFolder + counts + "）");
        }
        window.setConvertEnabled(true);
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
    }
}

std::string_view PictureKindText(PictureKind kind) {
    switch (kind) {
    case PictureKind::MainPicture:
        return "主图";
    case PictureKind::ColourPicture:
        return "颜色图";
    case PictureKind::ProductVideo:
        return "视频";
    case PictureKind::DescriptionPicture:
        break;
    }
    return "描述图";
}

std::string ChosenCountText(int chosen, int shown) {
    return "已选 " + std::to_string(chosen) + " 张 / 共 " + std::to_string(shown) + " 张";
}

std::string ByteSizeText(long long bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%lld B", bytes);
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

std::string SimilarGroupName(int group) {
    return "第 " + std::to_string(group + 1) + " 组";
}

std::string SimilarGroupsText(int groups) {
    return std::to_string(groups) + " 组相似图片";
}

std::string NoProductAddressMessage() {
    std::string markers;
    for (const SiteProfile* site : AllSites()) {
        for (const std::string& marker : site->markers)
            markers += (markers.empty() ? "" : "  ") + marker;
    }
    return "保存的网页中没有找到商品详情页地址，无法识别网站！\r\n"
           "请在浏览器中打开商品详情页本身再保存。支持的详情页地址含有：\r\n" +
           markers;
}

namespace {

void showEnding(const ExtractionResult& result, ExtractionWindow& window, std::string_view helpAddress) {
    switch (result.ending) {
    case Ending::Listed:
        return showListed(result, window);
    case Ending::NoDescriptionAddress:
        window.showStatus(std::string(kNoDescriptionAddressStatus));
        return window.setExtractEnabled(true);
    case Ending::DescriptionNotNamed:
    case Ending::DescriptionUnavailable:
        return showDescriptionFailure(result, window, helpAddress);
    case Ending::Refused:
        window.setExtractEnabled(true);
        window.showMessage(std::string(kRefusalMessage));
        return window.showStatus(std::string(kRefusalStatus));
    case Ending::Gone:
        window.setExtractEnabled(true);
        window.showMessage(GoneMessage(result));
        return window.showStatus(std::string(kGoneStatus));
    case Ending::SiteError:
        window.setExtractEnabled(true);
        window.showMessage(SiteErrorMessage(result));
        return window.showStatus(std::string(kSiteErrorStatus));
    case Ending::PageFailed:
        window.setExtractEnabled(true);
        return window.showStatus(PageFailureText(result.failure, result.encoding));
    case Ending::SavedPageUnreadable:
        return showBoxAndFirstLine(window, std::string(kSavedPageUnreadableMessage));
    case Ending::SavedPageTooLarge:
        return showBoxAndFirstLine(window, std::string(kSavedPageTooLargeMessage));
    case Ending::NotASavedPage:
        return showBoxAndFirstLine(window, std::string(kNotASavedPageMessage));
    case Ending::SavedPageTooComplex:
        return showBoxAndFirstLine(window, std::string(kSavedPageTooComplexMessage));
    case Ending::NoProductAddress:
        return showBoxAndFirstLine(window, NoProductAddressMessage());
    case Ending::Failed:
        return window.setExtractEnabled(true);
    case Ending::Stopped:
        // A stop the user asked for gives the button back; in a window that is gone, nothing is shown.
        window.setExtractEnabled(true);
        return window.showStatus(std::string(kExtractionStoppedText));
    }
}

} // namespace

std::string ExtractionEndingStatus(const ExtractionResult& result) {
    // The ending shown into a window that keeps only its last status text.
    class LastStatus : public ExtractionWindow {
    public:
        void showStatus(const std::string& text) override { last = text; }
        void setExtractEnabled(bool) override {}
        void showMessage(const std::string&) override {}
        void openAddress(const std::string&) override {}
        std::string last;
    } window;
    showEnding(result, window, {});
    return window.last;
}

void ShowExtractionEnding(const ExtractionResult& result, ExtractionWindow& window, std::string_view helpAddress) {
    try {
        showEnding(result, window, helpAddress);
    } catch (const PortClosed&) {
        // The window went away while a box was open: nothing is left to show.
    }
}

} // namespace vorla
