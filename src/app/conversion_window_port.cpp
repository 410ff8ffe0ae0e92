#include "conversion_window_port.h"

#include "main_form.h"

#include <QToolButton>

namespace vorla {

// Each picture's text comes as it starts: once the window is gone, no further picture starts.
void ConversionWindowPort::pictureStarted(const std::string& path) {
    showStatus(ConvertingText(path));
}

void ConversionWindowPort::pictureNotWritten(const std::string& path, const std::string& why) {
    showStatus(NotWrittenText(path, why));
}

void ConversionWindowPort::showStatus(const std::string& text) {
    if (windowClosed())
        throw PortClosed();
    post([text](TMainForm& w) { w.Dovrik(QString::fromStdString(text)); });
}

void ConversionWindowPort::setConvertEnabled(bool enabled) {
    post([enabled](TMainForm& w) { w.PhoneSpeedButton->setEnabled(enabled); });
}

} // namespace vorla
