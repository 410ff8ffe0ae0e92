#pragma once

#include "conversion_port.h"
#include "window_port.h"

namespace vorla {

// The conversion job's way to the window.
class ConversionWindowPort : public ConversionPort, public WindowPort {
public:
    using WindowPort::WindowPort;
    void showStatus(const std::string& text) override;
    void setConvertEnabled(bool enabled) override;
};

} // namespace vorla
