#pragma once

#include "phone_job_settings.h"

#include <cstdio>

namespace vorla {

// `vorla-cli convert`: the window's conversion of each picture of a folder tree, with the window's rules (earlier
// phone pictures cleaned first, main and colour pictures left out on request) and status texts, one a line; but
// the outputs mirror the input tree under the output folder (created when missing), so that pictures of one name
// in two folders keep their own outputs. Returns the exit code: 0 when the job ran to its end, 1 when the input
// folder is missing, 2 when the width or height is no number, 4 when outputs could not be written.
int RunConvertCommand(const PhoneJobSettings& settings, std::FILE* out);

} // namespace vorla
