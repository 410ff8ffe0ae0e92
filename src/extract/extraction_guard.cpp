#include "extraction_guard.h"

namespace vorla {

ExtractionResult GuardExtraction(RecordingExtractionPort& port, DocumentSource* documents, ExtractionResult& result,
                                 const std::function<ExtractionEnding()>& body) {
    try {
        result.ending = body();
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
        result.ending = ExtractionEnding::Stopped;
    } catch (...) {
        // Rows listed so far stay; the user may start again.
        result.ending = ExtractionEnding::Failed;
    }
    if (result.ending == ExtractionEnding::Stopped || result.ending == ExtractionEnding::Failed) {
        if (documents != nullptr)
            documents->release();
    }
    result.added = port.added();
    return result;
}

} // namespace vorla
