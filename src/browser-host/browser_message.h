#pragma once

#include "cookies_txt.h"
#include "site_code.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorla {

// The largest message the companion takes: a rendered page of up to 64 MB with its cookies.
inline constexpr std::size_t kLargestBrowserMessage = 65u * 1024 * 1024;
inline constexpr std::size_t kLargestAddress = 4096;
inline constexpr std::size_t kLargestTitle = 2048;
inline constexpr std::size_t kMostCookies = 1000;
inline constexpr std::size_t kMostBatchPages = 200;

// Answers the companion gives the extension when it refuses a message.
inline constexpr std::string_view kMessageTooLargeText = "页面超过 64 MB，未发送到 Vorla。";
inline constexpr std::string_view kMessageMalformedText = "收到的消息格式不正确，已拒绝。";
inline constexpr std::string_view kNotProductPageText = "这不是支持的网站的商品详情页，未发送到 Vorla。";

// One page the user sees in the browser, as the extension rendered it: the page's own address, its title, the
// HTML of the page after its scripts ran (UTF-8) and the cookies of that site.
struct BrowserPage {
    std::string address;
    SiteCode site = kSiteUnknown;
    std::string title;
    std::string html;
    std::vector<Cookie> cookies;
};

// Every open product tab at once: their addresses, and the cookies of their sites.
struct BrowserBatch {
    std::vector<std::string> addresses;
    std::vector<std::string> pages; // beside each address: the page as the browser shows it, or empty when none came
    std::vector<Cookie> cookies;
    int refused = 0; // tabs that were left out because they are no product page of a supported site
};

struct MessageRefusal {
    std::string text;
};

using BrowserMessage = std::variant<BrowserPage, BrowserBatch, MessageRefusal>;

// Reads one message of the extension (or the same message handed on to the window). Everything in it is
// checked: a JSON object of a known type with fields of the right kinds and sizes, the address of a product
// page of a supported site, and only cookies that belong to that site's hosts (others are dropped). Never
// throws.
BrowserMessage ParseBrowserMessage(std::string_view json);

// The message of a checked page, as the window reads it with ParseBrowserMessage.
std::string PageMessage(const BrowserPage& page);

// The site of an address that is a product page of a supported site by its host and path: http or https, no
// user name or port, and a site marker whose host is the address's host (or a parent of it) followed by the
// marker's path at the start of the path. kSiteUnknown otherwise, also where the address would be recognised as
// another site.
SiteCode ProductPageSite(std::string_view address);

// The host of a web address, or the empty text.
std::string AddressHost(std::string_view address);

} // namespace vorla
