#pragma once

#include "phone_job_settings.h"

#include <cstdio>

namespace vorla {

// `vorla-cli convert`: the window's conversion job on any folder tree, its status texts printed one a line.
// Returns the exit code: 0 when the job ran to its end, 1 when a folder is missing or the width or height is no
// number.
int RunConvertCommand(const PhoneJobSettings& settings, std::FILE* out);

} // namespace vorla
