#pragma once

#include "picture_list.h"

#include <string>
#include <string_view>

namespace vorla {

// The window as the extraction job sees it. Calls that return void are handed over without waiting; calls that
// return a value wait for the user-interface thread. All of them keep the order the job made them in. A port
// whose window is gone drops void calls and throws PortClosed from the waiting ones.
class ExtractionPort : public PictureListPort {
public:
    enum class Option { MainAndColour, Background }; // MainPictuerChkBox, BackgroundChkbox

    // Status line text, without the leading blank or the time (the window adds them).
    virtual void showStatus(const std::string& text) = 0;
    virtual void setExtractEnabled(bool enabled) = 0;
    virtual bool readOption(Option option) = 0;
    // Appends a row without the duplicate test (the video row); waits like appendIfNew.
    virtual void appendRow(PictureKind kind, const std::string& address) = 0;
    // Modal box with the caption "提示", the information icon and an OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;
    // Opens an address in the default web browser.
    virtual void openAddress(const std::string& address) = 0;
    // The product page as it arrived, decoded, before any rule reads it: for a front end that keeps its title.
    // A page in well-formed UTF-8 comes as such, also where the site's rules read it decoded otherwise (today's
    // layouts read it the same way). The window ignores it.
    virtual void pageArrived(std::string_view /*page*/) {}
};

} // namespace vorla
