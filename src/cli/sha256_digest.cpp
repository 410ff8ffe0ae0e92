#include "sha256_digest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vorla {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext startDigest() {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return context;
}

void addBytes(EVP_MD_CTX* context, const char* bytes, std::size_t size) {
    if (EVP_DigestUpdate(context, bytes, size) != 1)
        throw std::runtime_error("SHA-256 failed");
}

std::string finishHex(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

} // namespace

std::string Sha256Hex(std::string_view bytes) {
    DigestContext context = startDigest();
    addBytes(context.get(), bytes.data(), bytes.size());
    return finishHex(context.get());
}

std::string Sha256FileHex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    DigestContext context = startDigest();
    std::array<char, 64 * 1024> chunk{};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        addBytes(context.get(), chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw std::runtime_error("cannot read " + file.string());
    return finishHex(context.get());
}

} // namespace vorla
