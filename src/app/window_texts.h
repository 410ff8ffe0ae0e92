#pragma once

#include "extraction_port.h"
#include "extraction_result.h"
#include "site_hosts.h"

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

// The status text the ending leaves on the status line (empty for a stopped job), for a front end that tells
// the window's last word elsewhere (the browser companion's answer).
std::string ExtractionEndingStatus(const ExtractionResult& result);

// Shows how an extraction ended, as the window always has: the extract button comes back, and the boxes and status
// texts of the ending follow in their order. helpAddress is opened after the description failure of a site whose
// profile asks for it (empty: nothing). A stopped job shows nothing.
void ShowExtractionEnding(const ExtractionResult& result, ExtractionWindow& window,
                          std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
