#pragma once

#include <string>

namespace vorla {

// The window as the picture list's commands see it. The commands run on the user-interface thread, so the window
// answers these calls directly.
class ListCommandPort {
public:
    virtual ~ListCommandPort() = default;
    // Asks the desktop to open the address in the default web browser.
    virtual void openAddress(const std::string& address) = 0;
    // Replaces the clipboard's content with the text.
    virtual void setClipboardText(const std::string& text) = 0;
    // The address was put on the clipboard: the window says so.
    virtual void addressCopied(const std::string& address) = 0;
};

} // namespace vorla
