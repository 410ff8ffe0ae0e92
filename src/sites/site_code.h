#pragma once

#include <cstdint>

namespace vorla {

// The recognised site of an extraction: 1 to 17, -1 for an address of no supported site, 0 before the first
// extraction. The window sets it when the extract button is pressed; the core receives it as an argument.
using SiteCode = std::int32_t;

inline constexpr SiteCode kSiteNone = 0;
inline constexpr SiteCode kSiteUnknown = -1;
inline constexpr SiteCode kSiteAliExpress = 1;
inline constexpr SiteCode kSiteTmall = 2; // Tmall HK too
inline constexpr SiteCode kSiteTaobao = 3;
inline constexpr SiteCode kSite1688 = 4;
inline constexpr SiteCode kSiteDHgate = 5;
inline constexpr SiteCode kSiteJD = 6;
inline constexpr SiteCode kSiteMeilishuo = 7;
inline constexpr SiteCode kSiteSuning = 8;
inline constexpr SiteCode kSiteGome = 9;
inline constexpr SiteCode kSiteVancl = 10;
inline constexpr SiteCode kSiteEelly = 11;
inline constexpr SiteCode kSiteDangdang = 12;
inline constexpr SiteCode kSiteAlibaba = 13;
inline constexpr SiteCode kSiteEbay = 14;
inline constexpr SiteCode kSiteMogujie = 15;
inline constexpr SiteCode kSiteYhd = 16;
inline constexpr SiteCode kSiteOpple = 17;

inline constexpr SiteCode kFirstSite = kSiteAliExpress;
inline constexpr SiteCode kLastSite = kSiteOpple;

} // namespace vorla
