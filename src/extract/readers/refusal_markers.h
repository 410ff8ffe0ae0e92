#pragma once

#include "refusal_marker.h"
#include "site_code.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// What the user is told when a site showed a login or security check instead of the product: a message box
// (caption "提示") and, after it, the status line.
inline constexpr std::string_view kRefusalMessage =
    "网站没有给出商品页面，而是显示了登录或安全验证页面，所以本次没有提取图片。\r\n"
    "您可以：\r\n"
    "1 用浏览器打开该链接，通过安全验证或登录，直到看到商品页面；\r\n"
    "2 在浏览器中把该页面保存到电脑上（网页，全部）；\r\n"
    "3 把保存的网页交给本软件提取图片。";
inline constexpr std::string_view kRefusalStatus =
    "网站要求登录或安全验证，未提取图片：请用浏览器打开链接，验证或登录后保存网页，再交给本软件";

// Why a reply is not the product page: a short text naming the kind of page and what gave it away.
struct Refusal {
    std::string reason;
};

// The refusal table of a site: the rows of every site's login and check hosts, then the site's own page rows,
// then the page rows of every site.
std::vector<const RefusalMarker*> RefusalMarkers(SiteCode site);

// The refusal a site's reply shows, or nothing for an ordinary page. finalAddress is the address the reply came
// from after redirects; page is its decoded text. Words that ordinary pages carry in their scripts ("punish",
// "x5secdata", "_____tmd_____") are no sign on their own.
std::optional<Refusal> FindRefusal(std::string_view finalAddress, std::string_view page, SiteCode site);

} // namespace vorla
