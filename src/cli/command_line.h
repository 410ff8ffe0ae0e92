#pragma once

namespace vorla {

// vorla-cli's arguments, parsed with CLI11, and the command they name run to its end. Returns the exit code:
// 0 all done, 1 some products failed or were blocked (or a conversion could not run), 2 a usage error.
int RunCommandLine(int argc, char** argv);

} // namespace vorla
