#include "extraction_window_port.h"

#include "main_form.h"

#include <QCheckBox>
#include <QToolButton>

namespace vorla {

bool ExtractionWindowPort::appendIfNew(PictureKind kind, const std::string& address) {
    return wait<bool>([kind, address](TMainForm& w) { return w.pictureList().appendIfNew(kind, address); });
}

int ExtractionWindowPort::rowCount() {
    return wait<int>([](TMainForm& w) { return w.pictureList().list().count(); });
}

void ExtractionWindowPort::appendRow(PictureKind kind, const std::string& address) {
    wait<bool>([kind, address](TMainForm& w) {
        w.pictureList().appendRow(kind, address);
        return true;
    });
}

void ExtractionWindowPort::showProgress(ExtractionStep step) {
    showStatus(std::string(ExtractionStepText(step)));
}

void ExtractionWindowPort::showStatus(const std::string& text) {
    post([text](TMainForm& w) { w.Dovrik(QString::fromStdString(text)); });
}

void ExtractionWindowPort::setExtractEnabled(bool enabled) {
    post([enabled](TMainForm& w) { w.OKSpeedButton->setEnabled(enabled); });
}

bool ExtractionWindowPort::readOption(Option option) {
    return wait<bool>([option](TMainForm& w) {
        return (option == Option::MainAndColour ? w.MainPictuerChkBox : w.BackgroundChkbox)->isChecked();
    });
}

void ExtractionWindowPort::showMessage(const std::string& text) {
    wait<bool>([text](TMainForm& w) {
        w.showMessage(text);
        return true;
    });
}

void ExtractionWindowPort::openAddress(const std::string& address) {
    post([address](TMainForm& w) { w.openAddress(address); });
}

} // namespace vorla
