#pragma once

#include "extraction_port.h"
#include "window_port.h"

namespace vorla {

// The extraction job's way to the window.
class ExtractionWindowPort : public ExtractionPort, public WindowPort {
public:
    using WindowPort::WindowPort;
    bool appendIfNew(PictureKind kind, const std::string& address) override;
    int rowCount() override;
    void showStatus(const std::string& text) override;
    void setExtractEnabled(bool enabled) override;
    bool readOption(Option option) override;
    void showMessage(const std::string& text) override;
    void openAddress(const std::string& address) override;
};

} // namespace vorla
