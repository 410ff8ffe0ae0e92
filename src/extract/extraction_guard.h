#pragma once

#include "document_source.h"
#include "extraction_result.h"
#include "recording_extraction_port.h"

#include <functional>

namespace vorla {

// The boundary of an extraction: runs the body, which fills the result and returns how the job ended; gives the
// result back. A closed
// port ends it as Stopped; any other failure lets go of the source (if any) and ends it as Failed. The result
// counts the rows the job added.
ExtractionResult GuardExtraction(RecordingExtractionPort& port, DocumentSource* documents, ExtractionResult& result,
                                 const std::function<ExtractionEnding()>& body);

} // namespace vorla
