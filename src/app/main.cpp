// Start-up and shutdown of the program: libraries first, then the single-instance guard, the "Light" style,
// the main window (which reads the settings) and the about box, then the event loop; the reverse at the end.
// --version and --help answer before any of it: no window, no lock, no settings.
#include "browser_page_channel.h"
#include "build_version.h"
#include "find_file_locations.h"
#include "http_library.h"
#include "imaging.h"
#include "job_threads.h"
#include "light_style.h"
#include "main_form.h"
#include "qt_translation.h"
#include "single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kUsage =
    "Usage: vorla [--help | --version]\n"
    "Lists the pictures of a product page on a shopping site, downloads them and converts them to phone pictures.\n"
    "Only one copy runs per user and desktop; starting another brings it to the front.\n"
    "\n"
    "  -h, --help     print this usage and end\n"
    "      --version  print the version and end\n"
    "\n"
    "Settings live in Config.ini beside the program, or in the user's configuration folder (~/.config/Vorla)\n"
    "when the program's folder is not its own to write (an installed copy).\n";

// Answers --version or --help when one is given; nullopt: start the program.
std::optional<int> answerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vorla %s\n", vorla::VersionNumber().c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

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
    app.setDesktopFileName("vorla"); // the launcher matches the window to vorla.desktop
    if (!vorla::InstallQtChineseTexts(app))
        std::fprintf(stderr,
                     "vorla: Qt's Chinese translation (qtbase_zh_CN.qm) is missing; its dialogs speak English\n");
    if (!vorla::applyLightStyle(app))
        QMessageBox::warning(nullptr, "Vorla", QString::fromUtf8("无法应用界面样式 \"Light\"。"));
    std::string programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/";
    vorla::TMainForm form(vorla::FindFileLocations(programFolder));
    if (guard.isFirst()) {
        QObject::connect(&guard, &vorla::SingleInstance::activationRequested, &form, &vorla::TMainForm::bringToFront);
        QObject::connect(&guard, &vorla::SingleInstance::pageOffered, &form,
                         [&form](QLocalSocket* socket) { new vorla::BrowserPageChannel(socket, form); });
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
    if (std::optional<int> answered = answerInfoOption(argc, argv))
        return *answered;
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
