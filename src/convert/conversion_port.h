#pragma once

#include "port_closed.h"

#include <string>

namespace vorla {

// The window as the conversion job sees it. Both calls are handed to the user-interface thread without
// waiting, in the order the job makes them. Once the window is gone, showStatus throws PortClosed, so the job
// starts no further picture and ends once those in hand are written; setConvertEnabled is dropped.
class ConversionPort {
public:
    virtual ~ConversionPort() = default;
    // Status line text, without the leading blank or the time (the window adds them).
    virtual void showStatus(const std::string& text) = 0;
    // Enables or disables the conversion button PhoneSpeedButton.
    virtual void setConvertEnabled(bool enabled) = 0;
};

} // namespace vorla
