#pragma once

#include <string>
#include <string_view>

namespace vorla {

// Addresses that lie inside the user's machine or network: loopback, private and link-local ranges (IPv4 and IPv6,
// IPv4 mapped into IPv6 too), the unspecified address, and the name "localhost" with its subdomains.
bool IsInternalIp(std::string_view ip);
// The host part of an address (a name, or an IP literal, IPv6 in brackets or not).
bool IsInternalHost(std::string_view host);
// The host of an absolute address, lower case ("https://H.example/a" -> "h.example"); empty when it has none
// that can be read.
std::string HostOf(std::string_view address);

} // namespace vorla
