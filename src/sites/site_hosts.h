#pragma once

#include <string_view>

// Host names of the shopping sites and of their picture, description and video servers, and the maker's own
// addresses. These are configuration values: every marker and address in the program is built from them, and
// no other file names a host.
namespace vorla::hosts {

inline constexpr std::string_view kTaobaoItem = "item.taobao.com";
inline constexpr std::string_view kTmallItemDetail = "detail.tmall.com";
inline constexpr std::string_view kTmallHkItemDetail = "detail.tmall.hk";
inline constexpr std::string_view k1688Detail = "detail.1688.com";
inline constexpr std::string_view kAliExpressDomain = "aliexpress.com";
inline constexpr std::string_view kDHgateDomain = "dhgate.com";
inline constexpr std::string_view kJDItem = "item.jd.com";
inline constexpr std::string_view kMeilishuoItem = "item.meilishuo.com";
inline constexpr std::string_view kSuningProduct = "product.suning.com";
inline constexpr std::string_view kGomeItem = "item.gome.com.cn";
inline constexpr std::string_view kVanclItem = "item.vancl.com";
inline constexpr std::string_view kEellyWww = "www.eelly.com";
inline constexpr std::string_view kDangdangProduct = "product.dangdang.com";
inline constexpr std::string_view kAlibabaWww = "www.alibaba.com";
inline constexpr std::string_view kEbayWww = "www.ebay.com";
inline constexpr std::string_view kMogujieShop = "shop.mogujie.com";
inline constexpr std::string_view kYhdItem = "item.yhd.com";
inline constexpr std::string_view kOppleShop = "www.opple.com.cn"; // unconfirmed
inline constexpr std::string_view kTaobaoDescriptionCdn = "dsc.taobaocdn.com";
inline constexpr std::string_view kAlibabaDescriptionCdn = "desc.alicdn.com";
inline constexpr std::string_view kAlibabaPictureCdn = "img.alicdn.com";
inline constexpr std::string_view kAlibabaQrCodeServer = "gqrcode.alicdn.com";
inline constexpr std::string_view kJDPictureServer = "img10.360buyimg.com";
inline constexpr std::string_view kTaobaoVideoInfo = "cloud.video.taobao.com";

// Hosts of today's pages: newer description servers, and the hosts of login and risk-check pages a site sends a
// visitor to instead of the product.
inline constexpr std::string_view kTaobaoDescriptionNew = "dscnew.taobao.com";
inline constexpr std::string_view kTaobaoDescriptionNewAlt = "descnew.taobao.com";
inline constexpr std::string_view kTmallItemCdn = "itemcdn.tmall.com";
inline constexpr std::string_view kJDDescriptionApi = "api.m.jd.com"; // answers over https only
inline constexpr std::string_view kTaobaoLogin = "login.taobao.com";
inline constexpr std::string_view kTmallLogin = "login.tmall.com";
inline constexpr std::string_view k1688Login = "login.1688.com";
inline constexpr std::string_view kJDPassport = "passport.jd.com";
inline constexpr std::string_view kJDMobileLogin = "plogin.m.jd.com";
inline constexpr std::string_view kJDRiskCheck = "cfe.m.jd.com";
inline constexpr std::string_view kAliExpressLogin = "login.aliexpress.com";
inline constexpr std::string_view kEbaySignIn = "signin.ebay.com";

// Hosts of eBay's pages of 2026: the description document named in the page's JSON, and its video playlists.
inline constexpr std::string_view kEbayItemDescription = "itm.ebaydesc.com";
inline constexpr std::string_view kEbayVideo = "video.ebaycdn.net";

// The maker's own addresses, set at configure time (empty: nothing is sent or opened).
inline constexpr std::string_view kUsageUrl = VORLA_USAGE_URL;
inline constexpr std::string_view kUpdateUrl = VORLA_UPDATE_URL;
inline constexpr std::string_view k1688HelpUrl = VORLA_1688_HELP_URL;

} // namespace vorla::hosts
