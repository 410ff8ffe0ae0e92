#pragma once

#include <string>

namespace vorla {

// " v" + major.minor.release of the version compiled in (the build number is not shown), with one leading
// blank; "0.0.0.0" when the program carries no version.
std::string BuildVersionText();

// major.minor.release of the version compiled in ("0.0.0" when the program carries none), as `vorla --version`
// prints it.
std::string VersionNumber();

} // namespace vorla
