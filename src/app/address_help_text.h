#pragma once

#include <string>

namespace vorla {

// The address box's hint: "参考格式：" and one example product-page address per supported site, each after the
// site's label in square brackets, padded with blanks so that the addresses line up in a fixed-pitch font (a
// Chinese character takes two columns). Lines end with CR LF; an empty line parts the first twelve sites from
// the last six.
std::string AddressHelpText();

} // namespace vorla
