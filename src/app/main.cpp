// Start-up and shutdown of the program: libraries first, then the single-instance guard, the "Light" style,
// the main window (which reads the settings) and the about box, then the event loop; the reverse at the end.
#include "http_library.h"
#include "imaging.h"
#include "job_threads.h"
#include "light_style.h"
#include "main_form.h"
#include "single_instance.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// The HTTP and imaging libraries live from the first line to the last.
struct Libraries {
    explicit Libraries(const char* program) {
        if (!vorla::initHttp())
            std::fprintf(stderr, "vorla: libcurl did not start\n");
        if (!vorla::initImaging(program))
            std::fprintf(stderr, "vorla: libvips did not start\n");
    }
    ~Libraries() {
        vorla::shutdownImaging();
        vorla::shutdownHttp();
    }
};

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    vorla::SingleInstance guard;
    app.setApplicationName("Vorla");
    if (!vorla::applyLightStyle(app))
        QMessageBox::warning(nullptr, "Vorla", QString::fromUtf8("无法应用界面样式 \"Light\"。"));
    std::string programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/";
    vorla::TMainForm form(programFolder);
    if (guard.isFirst()) {
        QObject::connect(&guard, &vorla::SingleInstance::activationRequested, &form, &vorla::TMainForm::bringToFront);
        form.show();
    } else {
        form.setWritesSettings(false);
        QObject::connect(&guard, &vorla::SingleInstance::answered, &app, &QApplication::quit);
        QObject::connect(&guard, &vorla::SingleInstance::gaveUp, &app, &QApplication::quit);
        guard.askRunningCopy();
    }
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    int result = 0;
    {
        Libraries libraries(argv[0]);
        result = run(argc, argv);
        // Jobs end at their next step once the window is gone; the pictures in hand are written whole first.
        if (!vorla::waitForJobThreads(std::chrono::seconds(10))) {
            // A job still works with the libraries: end here without shutting them down under it.
            std::fflush(nullptr);
            std::_Exit(result);
        }
    }
    return result;
}
