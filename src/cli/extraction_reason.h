#pragma once

#include "extraction_result.h"

#include <string>

namespace vorla {

// The command line's words for how an extraction ended: a reason code for the manifest and the JSON lines
// (lower-case ASCII, stable), and a short line for people.
std::string ExtractionReasonCode(const ExtractionResult& result);
std::string ExtractionReasonText(const ExtractionResult& result);

// True when the job listed rows but not all it should have (the description could not be had).
bool IsPartialListing(const ExtractionResult& result);

} // namespace vorla
