// Peak memory of the window during a conversion: starts the libraries as the program does, opens the main
// window over a fresh program folder, converts COUNT pictures (the reference set, largest first, repeated under
// new names) at W = 480, M = 960 through the conversion button, and prints the process's peak resident memory
// (VmHWM) before and after, and the memory it still holds once the job has ended (VmRSS). One count per process,
// since the peak never goes down; run.sh runs it for 10 and 118 pictures (goals for 118: a peak of at most 200 MB,
// at most 100 MB kept after the job).
#include "http_library.h"
#include "imaging.h"
#include "main_form.h"
#include "peak_memory.h"
#include "reference_order.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QThread>

#include <QToolButton>
#include <vips/vips8>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorla::bench::referenceOrder;

namespace {

// The process's peak resident memory in MB.
double peakMegabytes() {
    return static_cast<double>(vorla::test::PeakMemoryKiB()) / 1024.0;
}

// The process's resident memory now, in MB.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return -1;
}

constexpr int kGoalCount = 118;
constexpr double kPeakGoalMB = 200;
constexpr double kAfterGoalMB = 100;

// COUNT pictures in `folder`: the files of referenceOrder in turn, each copy under a name of its own. Every count
// from 10 on holds the two largest pictures and every kind, so the peaks of two counts differ only by what the
// number of pictures adds.
void fillInput(const fs::path& set, int count, const fs::path& folder) {
    const std::vector<fs::path> files = referenceOrder(set);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const fs::path& file = files[i % files.size()];
        fs::copy_file(file, folder / (std::to_string(1000 + i) + "_" + file.filename().string()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !vorla::initHttp() || !vorla::initImaging(argv[0])) {
        std::fprintf(stderr, "usage: window_memory REFERENCE_SET COUNT WORK_FOLDER\n");
        return 2;
    }
    const int count = std::stoi(argv[2]);
    const fs::path work = fs::absolute(argv[3]);
    const fs::path in = work / "in", out = work / "out", program = work / "program";
    fillInput(argv[1], count, in);
    fs::remove_all(out);
    fs::create_directories(out);
    fs::create_directories(program);
    int result = 1;
    {
        QApplication app(argc, argv);
        vorla::TMainForm form(program.string() + "/");
        form.setWritesSettings(false);
        form.show();
        QApplication::processEvents();
        const double before = peakMegabytes();
        form.TagDirLabeledEdit->setText(QString::fromStdString(in.string()));
        form.OutLabeledEdit->setText(QString::fromStdString(out.string()));
        form.PhoneWComboBox->setEditText("480");
        form.PicHeightEdit->setText("960");
        form.PhoneSpeedButtonClick();
        while (!form.PhoneSpeedButton->isEnabled()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        const std::size_t written = static_cast<std::size_t>(std::distance(fs::directory_iterator(out), {}));
        const double peak = peakMegabytes(), after = residentMegabytes();
        std::printf("window, %3d pictures (%zu outputs): peak memory %.0f MB, %.0f MB before the conversion, %.0f MB "
                    "after it\n",
                    count, written, peak, before, after);
        if (count == kGoalCount) {
            std::printf("  goals: peak <= %.0f MB%s, after <= %.0f MB%s\n", kPeakGoalMB,
                        peak <= kPeakGoalMB ? "" : " NOT MET", kAfterGoalMB, after <= kAfterGoalMB ? "" : " NOT MET");
        }
        result = written > 0 ? 0 : 1;
    }
    vorla::shutdownImaging();
    vorla::shutdownHttp();
    return result;
}
