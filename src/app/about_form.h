#pragma once

#include <QDialog>

namespace vorla {

// The about box "关于程序": labels only. Made hidden at start-up and shown modally by the about button.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

} // namespace vorla
