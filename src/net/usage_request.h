#pragma once

#include "http_client.h"

#include <string>

namespace vorla {

// The unannounced usage request made each time the work page is entered: GETs the address with the usage profile
// and its own cookie jar on the calling thread, discards the reply and swallows every failure. Nothing is shown
// and nothing in the program changes. The address is the configured one; an empty address sends nothing and
// returns false at once. The window runs it as a job of its own, so that it neither waits for it nor ends
// without it.
bool SendUsageRequest(const TransportTemplate& transport, const std::string& address);

} // namespace vorla
