#pragma once

#include <string>
#include <string_view>

namespace vorla::test {

// The GBK bytes of a UTF-8 text, for pages served the way most shop sites serve them. Throws when the text has a
// character GBK cannot hold.
std::string toGbk(std::string_view utf8);

} // namespace vorla::test
