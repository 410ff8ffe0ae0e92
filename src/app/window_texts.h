#pragma once

#include "download_port.h"
#include "download_start_port.h"
#include "extraction_port.h"
#include "extraction_result.h"
#include "phone_job.h"
#include "site_hosts.h"
#include "start_download.h"

#include <cstddef>
#include <string>
#include <string_view>

// The window's texts: every user text that the jobs' endings and steps are worded in, in one table. Plain C++, so
// that the core's tests word the endings as the window does. The command line and the browser companion choose
// their own words.
namespace vorla {

// Extraction.
inline constexpr std::string_view kFetchingStatus = "获取网络数据中,请稍候...";
inline constexpr std::string_view kReadingSavedPageStatus = "读取保存的网页中,请稍候...";
inline constexpr std::string_view kNoDescriptionAddressStatus = "CDN 地址为空，请检查当前链接是否有效！";
inline constexpr std::string_view kDescriptionFailedMessage =
    "cdn error #10060 您可以尝试：\r\n"
    "1 检查提取链接是否已经被删除或下架\r\n"
    "2 用浏览器打开该链接 再点击提取按钮\r\n"
    "若某类网站下所有的详情页均无法提取，可能是规则有变化（可通知客服）。\r\n"
    "请留意并下载本软件的最新版。";
inline constexpr std::string_view kDescriptionFailedStatus = "提取连接出现错误，程序因异常而终止";
inline constexpr std::string_view kPageTooLargeStatus = "网页太大，已停止读取。";
inline constexpr std::string_view kPageDeadlineStatus = "网页读取时间过长，已停止。";
inline constexpr std::string_view kBadAddressStatus = "网址中含有控制字符，无法读取。";
inline constexpr std::string_view kInternalRedirectStatus = "网页转向了本机或局域网内的地址，为安全起见没有打开。";

// A login or security check instead of the product: a message box (caption "提示") and, after it, the status line.
inline constexpr std::string_view kRefusalMessage =
    "网站没有给出商品页面，而是显示了登录或安全验证页面，所以本次没有提取图片。\r\n"
    "您可以：\r\n"
    "1 用浏览器打开该链接，通过安全验证或登录，直到看到商品页面；\r\n"
    "2 在浏览器中把该页面保存到电脑上（网页，全部）；\r\n"
    "3 把保存的网页交给本软件提取图片。";
inline constexpr std::string_view kRefusalStatus =
    "网站要求登录或安全验证，未提取图片：请用浏览器打开链接，验证或登录后保存网页，再交给本软件";

// The product is gone, or the site failed on its side: a box that says what happened and what to do, then the
// status line.
inline constexpr std::string_view kGoneStatus = "该商品已被删除或下架，未提取图片";
inline constexpr std::string_view kSiteErrorStatus = "网站暂时出错，未提取图片，请稍后再试";

// The box of a gone product, and that of the site's own failure (with the wait the site asks for, if any).
std::string GoneMessage(const ExtractionResult& result);
std::string SiteErrorMessage(const ExtractionResult& result);

// A saved page file that gives no product page: its message in a box, then the message's first line on the
// status line.
inline constexpr std::string_view kSavedPageUnreadableMessage = "无法读取该文件！\r\n请检查文件是否存在、能否打开。";
inline constexpr std::string_view kSavedPageTooLargeMessage =
    "该文件超过 64 MB，不是浏览器保存的商品详情页！\r\n请选择浏览器保存的网页文件。";
inline constexpr std::string_view kNotASavedPageMessage = "该文件不是网页文件！\r\n请在浏览器中打开商品详情页，另存为网"
                                                          "页（.html、.htm）或单个文件（.mhtml、.mht），再提取该文件。";

inline constexpr std::string_view kSavedPageTooComplexMessage =
    "该文件包含的部分太多或层次太深，不是浏览器保存的网页！\r\n请选择浏览器保存的网页文件。";

// The download.
inline constexpr std::string_view kDownloadFinishedText = "图片下载完毕！";
inline constexpr std::string_view kDownloadStoppedText = "图片下载已停止。";
inline constexpr std::string_view kSaveFolderMissingText = "下载保存文件夹不存在，请按F1重新设置文件夹！";
inline constexpr std::string_view kEmptyListText = "图片地址列表为空";
inline constexpr std::string_view kAddressCopiedText = "地址已复制！ ";
inline constexpr std::string_view kDownloadVideoText = "下载视频";
inline constexpr std::string_view kDownloadVideoHint =
    "下载时把商品视频（mp4，或把 m3u8 的分段原样合并）保存为视频行的文件";

// Why a row's picture was not saved, as its "×" tells it: "HTTP 404", "超时（…）", "网络错误（…）",
// "文件无法写入（…）", "网站回答为空", "不是图片（…）", or the job's own words.
std::string DownloadFailureText(const RowOutcome& outcome);

// "正在下载第 " + caption + " 张原图"
std::string DownloadingText(const PictureRow& row);

// The window as the ending of a download is shown in it. The option read waits for the window.
class DownloadWindow {
public:
    virtual ~DownloadWindow() = default;
    virtual void showStatus(const std::string& text) = 0;
    virtual void setDownloadEnabled(bool enabled) = 0;
    // Whether DownLstCheckBox ("下载完后自动打开文件夹") is ticked now.
    virtual bool readOpenFolderOption() = 0;
    // Opens the folder in the desktop's file manager.
    virtual void openFolder(const std::string& folder) = 0;
    // Whether the list was emptied (a new extraction) since the download started.
    virtual bool listClearedSinceStart() { return false; }
};

// Shows how a download ended: "图片下载完毕！" (with "（N 张失败）" when N rows failed, and "（N
// 张未下载：列表已清空）" or "（N 张未下载：已从列表删除）" when rows left the list before their turn), the button
// back, and the folder opened when DownLstCheckBox is ticked. A stopped download says so and opens nothing; in a window
// that is gone, nothing.
void ShowDownloadEnding(const DownloadResult& result, DownloadWindow& window);

// Shows why the download button started nothing: the box of a missing save folder, or the status of an empty list.
void ShowDownloadRefusal(DownloadRefusal refusal, DownloadStartPort& window);

// The conversion.
inline constexpr std::string_view kWrongSizeText = "您输入的宽度或者高度有误，请检查！";
inline constexpr std::string_view kConversionStoppedText = "图片转换已停止。";

// "图片：" + file name + " 正在执行转换", and the same with "，写入失败：" + why after it.
std::string ConvertingText(const std::string& path);
std::string NotWrittenText(const std::string& path, const std::string& why);

// The status text of the conversion button's folder check that failed: "目标文件夹：… 不存在" or "输出文件夹：…
// 不存在".
std::string PhoneFolderMissingText(const PhoneFolderCheck& check);

// The window as the ending of a conversion is shown in it.
class ConversionWindow {
public:
    virtual ~ConversionWindow() = default;
    virtual void showStatus(const std::string& text) = 0;
    // Enables or disables the conversion button PhoneSpeedButton.
    virtual void setConvertEnabled(bool enabled) = 0;
};

// Shows how a conversion ended: "图片已转换完毕！输出目录为：" + the folder, followed by its counts (converted,
// skipped, not written), or the wrong-size text; then the button back. A conversion stopped in a window still there
// says so.
void ShowConversionEnding(const ConversionResult& result, ConversionWindow& window);

// The bottom bar's progress of a running job and its cancel button (Esc too).
inline constexpr std::string_view kExtractionProgressHint = "正在提取图片链接";
inline constexpr std::string_view kDownloadProgressHint = "正在下载图片";
inline constexpr std::string_view kConversionProgressHint = "正在转换图片";
inline constexpr std::string_view kCancelJobHint = "停止当前任务（Esc）：已完成的图片保留";
inline constexpr std::string_view kExtractionStoppedText = "图片链接提取已停止。";

// The picture view, its tiles and its commands.
inline constexpr std::string_view kPictureViewTitle = "图片预览";
inline constexpr std::string_view kPictureViewHint = "图片预览（F2）：查看、挑选要下载的图片";
inline constexpr std::string_view kAllKindsText = "全部类型";
inline constexpr std::string_view kSortByNumberText = "按序号";
inline constexpr std::string_view kSortByBytesText = "按文件大小";
inline constexpr std::string_view kSortByPixelsText = "按像素大小";
inline constexpr std::string_view kSelectKindText = "全选此类";
inline constexpr std::string_view kSelectKindHint = "选中当前类型（或当前图片所属类型）的全部图片；Ctrl+A 全选";
inline constexpr std::string_view kDownloadChosenText = "下载所选";
inline constexpr std::string_view kDownloadChosenHint = "用主窗口的下载只下载选中的图片，文件名与全部下载时相同";
inline constexpr std::string_view kPictureLoadingText = "读取中…";
inline constexpr std::string_view kPictureUnreadableText = "无法读取";
inline constexpr std::string_view kGroupSimilarText = "相似图片分组";
inline constexpr std::string_view kGroupSimilarHint = "把看起来相同的图片（同一张图的不同尺寸、格式或白边）排在一起";
inline constexpr std::string_view kKeepLargestText = "每组只留最大";
inline constexpr std::string_view kKeepLargestHint = "每组相似图片只选中像素最多的一张（不会删除任何图片）";

// The name of a picture kind as the tiles show it: "描述图", "主图", "颜色图", "视频".
std::string_view PictureKindText(PictureKind kind);
// "已选 N 张 / 共 M 张"
std::string ChosenCountText(int chosen, int shown);
// A length in bytes as the tiles show it: "850 B", "12.3 KB", "4.5 MB".
std::string ByteSizeText(long long bytes);
// "第 N 组" (groups counted from 0 in the code, from 1 on the tiles)
std::string SimilarGroupName(int group);
// "N 组相似图片"
std::string SimilarGroupsText(int groups);

// The address intake.
inline constexpr const char* kPickedUpStatusText = "已检测到有效的地址，系统会智能过滤相同图片";
inline constexpr const char* kNotHttpStatusText = "网址不正确。请输入并确认您要提取的网址！";
inline constexpr const char* kUnrecognisedMessageText =
    "无法识别的网址，请检查并重新输入网址！\r\n网址应为  宝贝（产品）详情页地址！";

// "图片链接提取完毕！提取到图片 " + rowCount + " 张。"
std::string ExtractionCountMessage(int rowCount);

// The status text of a step.
std::string_view ExtractionStepText(ExtractionStep step);

// The status text of a page that could not be fetched: an HTTP error shows the error page's text decoded like any
// reply of the site (at most kStatusTextLimit characters), or its status when the page has no text; a body too
// long, a request past its deadline and an address with control characters show their own texts; other failures
// show the transport's message.
std::string PageFailureText(const HttpFailure& failure, TextEncoding encoding);

// The message for a saved page that names no product address of a supported site; it lists what the address of
// each supported site contains.
std::string NoProductAddressMessage();

// The window as the ending of an extraction is shown in it. Calls are handed over in the order they are made.
class ExtractionWindow {
public:
    virtual ~ExtractionWindow() = default;
    // Status line text, without the leading blank or the time (the window adds them).
    virtual void showStatus(const std::string& text) = 0;
    virtual void setExtractEnabled(bool enabled) = 0;
    // Modal box with the caption "提示", the information icon and an OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;
    // Opens an address in the default web browser.
    virtual void openAddress(const std::string& address) = 0;
};

// The status text the ending leaves on the status line, for a front end that tells
// the window's last word elsewhere (the browser companion's answer).
std::string ExtractionEndingStatus(const ExtractionResult& result);

// Shows how an extraction ended, as the window always has: the extract button comes back, and the boxes and status
// texts of the ending follow in their order. helpAddress is opened after the description failure of a site whose
// profile asks for it (empty: nothing). A stopped job says it stopped (nothing in a window that is gone).
void ShowExtractionEnding(const ExtractionResult& result, ExtractionWindow& window,
                          std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
