#pragma once

#include "extraction_port.h"
#include "http_client.h"
#include "site_code.h"
#include "site_hosts.h"
#include "text_decode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorla {

// User texts of the extraction.
inline constexpr std::string_view kFetchingStatus = "获取网络数据中,请稍候...";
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

// The most characters of an error page the status line is given; the rest never leaves the job.
inline constexpr std::size_t kStatusTextLimit = 1000;

// The status text of a page that could not be fetched: an HTTP error shows the error page's text decoded like any
// reply of the site (at most kStatusTextLimit characters), or its status when the page has no text; a body too
// long, a request past its deadline and an address with control characters show their own texts; other failures
// show the transport's message.
std::string PageFailureText(const HttpFailure& failure, TextEncoding encoding);

// "图片链接提取完毕！提取到图片 " + rowCount + " 张。"
std::string ExtractionCountMessage(int rowCount);

// The extraction job: fetches the product page at the trimmed address, lists its gallery pictures, finds and
// fetches the description document where the site keeps one apart, lists the video and description pictures,
// and reports the number of rows. Runs synchronously on the caller's thread (the window starts it on a worker
// with the values fixed when the extract button was pressed) and talks to the window only through the port.
// Never throws: a closed port ends it quietly, any other failure ends it with the extract button enabled.
// helpAddress is opened in the browser when the description of a 1688 page cannot be fetched (empty: nothing).
void RunExtraction(const std::string& address, SiteCode site, ExtractionPort& port, const TransportTemplate& transport,
                   CookieJar& cookieJar, std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
