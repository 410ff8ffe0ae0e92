#pragma once

#include <string>
#include <string_view>

namespace vorla {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits (OpenSSL's EVP interface).
std::string Sha256Hex(std::string_view bytes);

} // namespace vorla
