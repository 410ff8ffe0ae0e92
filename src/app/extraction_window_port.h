#pragma once

#include "extraction_port.h"
#include "window_port.h"
#include "window_texts.h"

namespace vorla {

// The extraction job's way to the window, and the window in which its ending is shown.
class ExtractionWindowPort : public ExtractionPort, public ExtractionWindow, public WindowPort {
public:
    using WindowPort::WindowPort;
    bool appendIfNew(PictureKind kind, const std::string& address) override;
    int rowCount() override;
    void appendRow(PictureKind kind, const std::string& address) override;
    void showProgress(ExtractionStep step) override;
    void showStatus(const std::string& text) override;
    void setExtractEnabled(bool enabled) override;
    bool readOption(Option option) override;
    void showMessage(const std::string& text) override;
    void openAddress(const std::string& address) override;
};

} // namespace vorla
