#include "gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace vorla::test {

std::string toGbk(std::string_view utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to GBK");
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    std::string out(utf8.size() * 2 + 16, '\0'); // GBK never needs more bytes than UTF-8 for the same text
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    if (iconv(converter, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("text not representable in GBK (errno " + std::to_string(errno) + ")");
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace vorla::test
