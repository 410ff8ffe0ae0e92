#pragma once

#include "conversion_port.h"
#include "window_port.h"
#include "window_texts.h"

namespace vorla {

// The conversion job's way to the window, and the window in which its ending is shown.
class ConversionWindowPort : public ConversionPort, public ConversionWindow, public WindowPort {
public:
    using WindowPort::WindowPort;
    void pictureStarted(const std::string& path) override;
    void pictureNotWritten(const std::string& path, const std::string& why) override;
    void showStatus(const std::string& text) override;
    void setConvertEnabled(bool enabled) override;
    void progressed(int done, int total) override { reportProgress(done, total); }
};

} // namespace vorla
