#pragma once

#include "batch_options.h"
#include "progress.h"

#include <string>
#include <vector>

namespace vorla {

// `vorla-cli get`: every product into a folder of its own under the output folder, politely, one product at a
// time. Returns the exit code: 0 when every product is done (or was complete already), 1 when some failed, were
// blocked or were not reached.
int RunGetCommand(const std::vector<std::string>& addresses, const BatchOptions& options, Progress& progress);

} // namespace vorla
