#pragma once

namespace vorla {

// Starts the HTTP library once per process, before any thread uses it: the program's main, the test environment
// and the benchmarks all start it here. Returns false when it cannot start.
bool initHttp();

// Stops the HTTP library once the last job that used it has ended.
void shutdownHttp();

} // namespace vorla
