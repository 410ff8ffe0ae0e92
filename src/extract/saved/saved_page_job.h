#pragma once

#include "extraction_outcome.h"
#include "extraction_port.h"
#include "http_client.h"
#include "saved_page.h"
#include "site_hosts.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorla {

// User texts of the extraction from a saved page. A file that gives no product page shows its message in a
// box, then the message's first line on the status line.
inline constexpr std::string_view kReadingSavedPageStatus = "读取保存的网页中,请稍候...";
inline constexpr std::string_view kSavedPageUnreadableMessage = "无法读取该文件！\r\n请检查文件是否存在、能否打开。";
inline constexpr std::string_view kSavedPageTooLargeMessage =
    "该文件超过 64 MB，不是浏览器保存的商品详情页！\r\n请选择浏览器保存的网页文件。";
inline constexpr std::string_view kNotASavedPageMessage = "该文件不是网页文件！\r\n请在浏览器中打开商品详情页，另存为网"
                                                          "页（.html、.htm）或单个文件（.mhtml、.mht），再提取该文件。";

// The message for a saved page that names no product address of a supported site; it lists what the address
// of each supported site contains.
std::string NoProductAddressMessage();

// The message box text for a file that gives no saved page.
std::string SavedPageErrorMessage(SavedPageError error);

// The extraction from a page the browser has saved: reads the file (saved_page.h); a login or security check
// page gets the refusal message of a live page; a page that names no product address of a supported site gets
// NoProductAddressMessage. Otherwise its pictures are listed by ExtractFromPage as those of a live page at the
// page's own address, with the same rules, normalisation, duplicate test and numbering; rows keep web
// addresses (SavedPagePort). The description container of the saved copy takes the place of the description
// document where it holds pictures; otherwise the document is fetched as for a live page. The product page
// itself is never fetched. Runs synchronously, never throws; talks to the window only through the port.
ExtractionOutcome RunSavedPageExtraction(const std::filesystem::path& file, ExtractionPort& port,
                                         const TransportTemplate& transport, CookieJar& cookieJar,
                                         std::string_view helpAddress = hosts::k1688HelpUrl);

} // namespace vorla
