#pragma once

#include "picture_list.h"

#include <string>
#include <string_view>

namespace vorla {

// The steps of an extraction that a front end may show while it runs.
enum class ExtractionStep {
    FetchingPage,     // the product page is being fetched
    ReadingSavedPage, // a saved page file is being read
};

// The front end as the extraction job sees it while it runs: the list, the two options, the step it is at. How
// the job ended is its return value (ExtractionResult), which the front end words itself. Calls that return void
// are handed over without waiting; calls that return a value wait for the front end. All of them keep the order
// the job made them in. A port whose window is gone drops void calls and throws PortClosed from the waiting ones.
class ExtractionPort : public PictureListPort {
public:
    enum class Option { MainAndColour, Background }; // MainPictuerChkBox, BackgroundChkbox

    virtual void showProgress(ExtractionStep step) = 0;
    virtual bool readOption(Option option) = 0;
    // Appends a row without the duplicate test (the video row); waits like appendIfNew.
    virtual void appendRow(PictureKind kind, const std::string& address) = 0;
    // The product page as it arrived, decoded, before any rule reads it: for a front end that keeps its title.
    // A page in well-formed UTF-8 comes as such, also where the site's rules read it decoded otherwise (today's
    // layouts read it the same way). The window ignores it.
    virtual void pageArrived(std::string_view /*page*/) {}
};

} // namespace vorla
