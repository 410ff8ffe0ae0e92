#include "extraction_guard.h"

namespace vorla {

ExtractionOutcome GuardExtraction(RecordingExtractionPort& port, DocumentSource* documents,
                                  const std::function<ExtractionOutcome::Kind()>& body) {
    using Kind = ExtractionOutcome::Kind;
    Kind kind = Kind::Failed;
    try {
        kind = body();
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
        if (documents != nullptr)
            documents->release();
        return {Kind::Closed, port.lastStatus()};
    } catch (...) {
        // Rows listed so far stay; the user may start again.
        if (documents != nullptr)
            documents->release();
        try {
            port.setExtractEnabled(true);
        } catch (...) {
        }
    }
    if (kind == Kind::Failed && port.added() > 0)
        kind = Kind::Listed;
    return {kind, port.lastStatus()};
}

} // namespace vorla
