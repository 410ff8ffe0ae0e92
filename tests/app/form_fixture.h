#pragma once

#include "main_form.h"
#include "temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A main window over a fresh program folder, shown and active on the offscreen platform.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { form.reset(); }

    void open() {
        form = std::make_unique<vorla::TMainForm>(program.str(true));
        form->show();
        form->activateWindow();
        waitUntil([&] { return QApplication::activeWindow() == form.get(); });
    }
    // Closes the window as the user does (the settings are written), then opens a new one.
    void reopen() {
        form->close();
        form.reset();
        open();
    }
    // Opens a new window over the same folder without writing the settings (after a test wrote the file).
    void reopenWithoutSaving() {
        form->setWritesSettings(false);
        form->close();
        form.reset();
        open();
    }
    void enterWorkPage() { form->LoginButtonClick(); }

    static void key(QWidget* target, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    static void type(QWidget* target, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
    // Runs the event loop until the condition holds; false after a generous time.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > ms)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }
    // The whole status line (the bar itself may show it shortened).
    std::string statusText() const { return form->StatusBar->toolTip().toStdString(); }
    // The status text without the leading blank and the time.
    std::string statusMessage() const {
        QString text = form->StatusBar->toolTip();
        int at = text.lastIndexOf("   @");
        return text.mid(1, at - 1).toStdString();
    }

    vorla::test::TempFolder program;
    std::unique_ptr<vorla::TMainForm> form;
};
