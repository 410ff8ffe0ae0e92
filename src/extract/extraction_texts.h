#pragma once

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

// "图片链接提取完毕！提取到图片 " + rowCount + " 张。"
std::string ExtractionCountMessage(int rowCount);

} // namespace vorla
