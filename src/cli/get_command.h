#pragma once

#include "batch_options.h"
#include "progress.h"

#include <string>
#include <vector>

namespace vorla {

// The exit codes of the batch commands.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1; // some products failed or were not reached
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBlocked = 3; // none failed, but the site refused some
inline constexpr int kExitOutput = 4;  // the output cannot be written (full disk, no permission, another run)
inline constexpr int kExitInterrupted = 130;

// The exit code of a run that ended with this summary.
int ExitCodeOf(const RunSummary& summary);

// `vorla-cli get`: every product into a folder of its own under the output folder, politely, one product of a site
// at a time, under a lock on the output folder. Returns the exit code.
int RunGetCommand(const std::vector<std::string>& addresses, const BatchOptions& options, Progress& progress);

} // namespace vorla
