#include "light_style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace vorla {

void initResources() {
    static const bool done = (registerResources(), true);
    (void)done;
}

bool applyLightStyle(QApplication& app) {
    initResources();
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF9));
    palette.setColor(QPalette::WindowText, QColor(0x1F, 0x2A, 0x36));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF8, 0xFC));
    palette.setColor(QPalette::Text, QColor(0x1F, 0x2A, 0x36));
    palette.setColor(QPalette::Button, QColor(0xEE, 0xF1, 0xF5));
    palette.setColor(QPalette::ButtonText, QColor(0x1F, 0x2A, 0x36));
    palette.setColor(QPalette::Highlight, QColor(0x2D, 0x7F, 0xE0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFD, 0xF2));
    palette.setColor(QPalette::ToolTipText, QColor(0x1F, 0x2A, 0x36));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9A, 0xA4, 0xB0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9A, 0xA4, 0xB0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0xA4, 0xB0));
    app.setPalette(palette);
    QFont font;
    font.setFamilies({"Microsoft YaHei", "WenQuanYi Micro Hei"});
    font.setPointSize(9);
    app.setFont(font);
    QFile sheet(":/style/light.qss");
    if (!sheet.open(QIODevice::ReadOnly))
        return false;
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

} // namespace vorla
