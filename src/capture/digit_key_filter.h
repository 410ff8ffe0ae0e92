#pragma once

#include <QObject>

namespace vorla {

// Key filter of the number fields: a typed character reaches the field only when it is a digit 0-9 or
// backspace; every other character, control characters included, is dropped. Keys that type nothing (arrows,
// Delete, Home) and the keys that move the focus or close a dialog (Tab, Return, Esc) pass.
// Usage: edit->installEventFilter(new DigitKeyFilter(edit));
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vorla
