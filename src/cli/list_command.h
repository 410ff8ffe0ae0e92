#pragma once

#include "batch_options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vorla {

// `vorla-cli list`: extracts each product, politely, and prints its rows (number, kind, address) as a table, or
// with `json` one JSON object per row and per product that listed nothing. Returns the exit code: 0 when every
// product listed its rows, 1 otherwise.
int RunListCommand(const std::vector<std::string>& addresses, const BatchOptions& options, bool json, std::FILE* out);

} // namespace vorla
