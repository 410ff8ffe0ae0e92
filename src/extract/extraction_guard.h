#pragma once

#include "document_source.h"
#include "extraction_outcome.h"
#include "recording_extraction_port.h"

#include <functional>

namespace vorla {

// The boundary of an extraction: runs the body, which returns how it ended. A closed port ends it as Closed with
// nothing more said; any other failure lets go of the source (if any), enables the extract button and ends it as
// Failed. An ending other than Refused or Closed counts as Listed once the job added rows. The outcome's text is
// the last status text the port showed.
ExtractionOutcome GuardExtraction(RecordingExtractionPort& port, DocumentSource* documents,
                                  const std::function<ExtractionOutcome::Kind()>& body);

} // namespace vorla
