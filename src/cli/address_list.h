#pragma once

#include <istream>
#include <string>
#include <vector>

namespace vorla {

// The addresses of a list file, one a line: a "#" after a blank starts a note that runs to the line's end; each
// line trimmed of blanks and control characters, blank lines and lines starting with "#" passed over, a UTF-8
// byte-order mark at the start ignored. A "#" inside an address (its fragment) stays.
std::vector<std::string> ReadAddressList(std::istream& in);

} // namespace vorla
