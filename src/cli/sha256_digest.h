#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorla {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits (OpenSSL's EVP interface).
std::string Sha256Hex(std::string_view bytes);
// The same digest of a file's bytes, read a piece at a time; throws when the file cannot be read.
std::string Sha256FileHex(const std::filesystem::path& file);

} // namespace vorla
