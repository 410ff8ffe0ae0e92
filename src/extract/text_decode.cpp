#include "text_decode.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace vorla {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openToUtf8(const char* from) {
    iconv_t handle = iconv_open("UTF-8", from);
    if (handle == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter from ") + from);
    return IconvHandle(handle);
}

bool isAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string convert(std::string_view bytes, const char* from) {
    IconvHandle handle = openToUtf8(from);
    auto* cd = static_cast<iconv_t>(handle.get());
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(bytes.data()); // iconv does not write through its input pointer
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPos = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t result = iconv(cd, &in, &inLeft, &outPos, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG || out.size() - used < kReplacement.size()) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (a byte that begins no character) or EINVAL (a character cut off at the end): replace one byte.
        out.replace(used, kReplacement.size(), kReplacement);
        used += kReplacement.size();
        ++in;
        --inLeft;
    }
    out.resize(used);
    return out;
}

} // namespace

TextEncoding ReplyEncoding(int siteCode) {
    return siteCode == 7 || siteCode == 8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    if (isAscii(bytes))
        return std::string(bytes);
    return convert(bytes, encoding == TextEncoding::Utf8 ? "UTF-8" : "GBK");
}

} // namespace vorla
