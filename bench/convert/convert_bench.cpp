// Converts the reference set at W = 480, M = 960, JPEG quality 90 with Vorla's conversion job, and prints,
// from one run:
//   Vorla / ImageMagick   the same job done file by file by ImageMagick's convert (goal at most 0.2)
//   Vorla / floor         decoding every source row as a stream and encoding outputs of the same sizes, no
//                         resampling, on two threads as the job (goals at most 1.05 wall and 1.10 processor)
// Wall and processor time are both shown, each the median of interleaved rounds with its range: on a busy
// machine the processor-time ratios are the steadier ones.
// Also printed: the peak memory of this process after its first Vorla run and of the largest ImageMagick process.
#include "http_library.h"
#include "imaging.h"
#include "phone_job.h"
#include "phone_picture.h"

#include <vips/vips8>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using vips::VImage;

namespace {

constexpr int kWidth = 480;
constexpr int kMaxHeight = 960;
constexpr int kQuality = 90;
constexpr int kRounds = 11; // the rounds of one run differ by up to a quarter; five left the median unsteady

std::vector<std::string> sources(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void freshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// Processor time (user + system, all threads) of this process or of its finished children.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto total = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return total(usage.ru_utime) + total(usage.ru_stime);
}

// Every round's times: the median, not the best, is reported, since the best hides runs that are slow half
// of the time.
struct Timing {
    std::vector<double> wall; // elapsed seconds
    std::vector<double> cpu;  // processor seconds, which a busy machine disturbs far less
};

void measure(Timing& rounds, int who, const std::function<void()>& work) {
    const double cpuStart = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    rounds.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    rounds.cpu.push_back(cpuSeconds(who) - cpuStart);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of the per-round ratios a[i] / b[i], with their range: each round runs both, so a busy moment of
// the machine hits both alike.
void printRatio(const char* what, const std::vector<double>& a, const std::vector<double>& b, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ratios.push_back(a[i] / b[i]);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  %-10s %.3f (rounds %.3f-%.3f)  goal <= %.2f%s\n", what, median(ratios), *low, *high, goal,
                median(ratios) <= goal ? "" : "  NOT MET");
}

// A window that shows nothing: the benchmark measures the conversion job itself.
class SilentPort : public vorla::ConversionPort {
public:
    void showStatus(const std::string&) override {}
    void setConvertEnabled(bool) override {}
};

void runVorla(const fs::path& set, const fs::path& out) {
    const vorla::PhoneJobSettings settings{
        set.string(), out.string(), std::to_string(kWidth), std::to_string(kMaxHeight), ".jpg", kQuality, false, true};
    SilentPort port;
    vorla::RunPhoneConversion(settings, port);
}

// The least any converter must do: decode every source row as it streams by, keep none of them, and encode
// outputs of the same sizes. Here the output area is every n-th row (n rounded up, so the last rows are
// decoded too) of the left columns, its missing bottom rows black: no pixel is resampled.
// Two threads share the files, as the job's two workers do.
void floorOne(const std::string& file, const fs::path& out) {
    const vorla::ImagingThreadGuard guard;
    VImage source = VImage::new_from_file(file.c_str(), VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    const int height = std::max(1, static_cast<int>(vorla::PhoneScaledHeight(source.width(), source.height(), kWidth)));
    const int rowStep = (source.height() + height - 1) / height;
    VImage area = source.subsample(1, rowStep);
    const int width = std::min(kWidth, area.width());
    area = area.crop(0, 0, width, std::min(height, area.height()));
    if (area.height() < height) {
        area = area.embed(0, 0, width, height); // black: the stream never goes back up
    }
    // One output of the area: as many pixels to encode as the job's strips, in one stream that never goes
    // back up (strips would need the area held in memory, which the floor does not do).
    area.jpegsave((out / ("Phone_" + vorla::FileBaseName(file) + ".jpg")).string().c_str(),
                  VImage::option()->set("Q", kQuality)->set("strip", true));
}

void runFloor(const std::vector<std::string>& files, const fs::path& out) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            floorOne(files[i], out);
        }
    };
    std::thread other(work);
    work();
    other.join();
}

void runImageMagick(const std::vector<std::string>& files, const fs::path& out) {
    for (const std::string& file : files) {
        const std::string target = (out / ("Phone_" + vorla::FileBaseName(file) + ".jpg")).string();
        const char* argv[] = {"convert", file.c_str(), "-resize", "480x",         "-crop", "480x960",
                              "+repage", "-quality",   "90",      target.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "convert", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            throw std::runtime_error("cannot start ImageMagick's convert");
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("ImageMagick failed on " + file);
        }
    }
}

std::size_t fileCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

double peakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Runs one side alone, once, for a profiler (perf, callgrind): "vorla" or "floor".
int profileOne(const std::string& side, const fs::path& set, const std::vector<std::string>& files,
               const fs::path& work) {
    const fs::path out = work / side;
    freshFolder(out);
    if (side == "vorla") {
        runVorla(set, out);
    } else if (side == "floor") {
        runFloor(files, out);
    } else {
        return 2;
    }
    vorla::shutdownImaging();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Started as the program starts them, allocator settings included.
    if ((argc != 3 && argc != 4) || !vorla::initHttp() || !vorla::initImaging(argv[0])) {
        std::fprintf(stderr, "usage: convert_bench REFERENCE_SET WORK_FOLDER [vorla|floor]\n");
        return 2;
    }
    const std::vector<std::string> files = sources(argv[1]);
    const fs::path work = argv[2];
    if (argc == 4) {
        return profileOne(argv[3], argv[1], files, work);
    }
    const fs::path vorlaOut = work / "vorla", floorOut = work / "floor", magickOut = work / "imagemagick";

    // ImageMagick first, while this process is still small: a program started from here begins with this
    // process's peak memory as its own, so a later start would report the larger of the two.
    Timing vorla, floor, magick;
    freshFolder(magickOut);
    measure(magick, RUSAGE_CHILDREN, [&] { runImageMagick(files, magickOut); });

    // Vorla and the floor take turns in every round.
    double vorlaPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        freshFolder(vorlaOut);
        measure(vorla, RUSAGE_SELF, [&] { runVorla(argv[1], vorlaOut); });
        if (round == 0) {
            vorlaPeak = peakMegabytes(RUSAGE_SELF); // before any floor run adds its own
        }
        freshFolder(floorOut);
        measure(floor, RUSAGE_SELF, [&] { runFloor(files, floorOut); });
    }
    std::printf("reference set: %zu pictures; outputs: Vorla %zu, floor %zu, ImageMagick %zu; %d rounds\n",
                files.size(), fileCount(vorlaOut), fileCount(floorOut), fileCount(magickOut), kRounds);
    std::printf("median wall time: Vorla %.3f s, floor %.3f s, ImageMagick %.3f s\n", median(vorla.wall),
                median(floor.wall), magick.wall[0]);
    std::printf("median processor time: Vorla %.3f s, floor %.3f s, ImageMagick %.3f s\n", median(vorla.cpu),
                median(floor.cpu), magick.cpu[0]);
    const std::vector<double> magickWall(kRounds, magick.wall[0]), magickCpu(kRounds, magick.cpu[0]);
    std::printf("Vorla / ImageMagick\n");
    printRatio("wall", vorla.wall, magickWall, 0.2);
    printRatio("processor", vorla.cpu, magickCpu, 0.2);
    std::printf("Vorla / floor (streaming, two threads)\n");
    printRatio("wall", vorla.wall, floor.wall, 1.05);
    printRatio("processor", vorla.cpu, floor.cpu, 1.10);
    std::printf("peak memory: Vorla process %.0f MB, largest ImageMagick process %.0f MB\n", vorlaPeak,
                peakMegabytes(RUSAGE_CHILDREN));
    vorla::shutdownImaging();
    return 0;
}
