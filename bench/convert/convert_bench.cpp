// Converts the reference set at W = 480, M = 960, JPEG quality 90 with Vorla's conversion job, and prints,
// from one run:
//   Vorla / ImageMagick   the same job done file by file by ImageMagick's convert (goal at most 0.2)
//   Vorla / floor         decoding the sources and encoding outputs of the same sizes, no resampling (goal at
//                         most 1.15)
// Wall and processor time are both shown: on a busy machine the processor-time ratios are the steadier ones.
// Also printed: the peak memory of this process after its first Vorla run and of the largest ImageMagick process.
#include "imaging.h"
#include "phone_job.h"
#include "phone_picture.h"

#include <vips/vips8>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using vips::VImage;

namespace {

constexpr int kWidth = 480;
constexpr int kMaxHeight = 960;
constexpr int kQuality = 90;
constexpr int kRounds = 5;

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

struct Timing {
    double wall = 1e9; // elapsed seconds
    double cpu = 1e9;  // processor seconds, which a busy machine disturbs far less
};

// Runs the work and keeps the best wall and processor times seen so far.
void measure(Timing& best, int who, const std::function<void()>& work) {
    const double cpuStart = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    best.wall = std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min(best.cpu, cpuSeconds(who) - cpuStart);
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

// The least any converter must do: decode the source and encode outputs of the same sizes, here by cutting
// the output areas out of the unscaled source.
void runFloor(const std::vector<std::string>& files, const fs::path& out) {
    for (const std::string& file : files) {
        VImage source = VImage::new_from_file(file.c_str(), VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        const int height = static_cast<int>(vorla::PhoneScaledHeight(source.width(), source.height(), kWidth));
        const std::string base = (out / ("Phone_" + vorla::FileBaseName(file))).string();
        const auto save = [](const VImage& image, const std::string& path) {
            image.jpegsave(path.c_str(), VImage::option()->set("Q", kQuality)->set("strip", true));
        };
        // Every row of the source is decoded, as a converter must; the output areas are then cut from it.
        VImage area =
            source.copy_memory().crop(0, 0, std::min(kWidth, source.width()), std::min(height, source.height()));
        if (area.height() <= kMaxHeight) {
            save(area, base + ".jpg");
            continue;
        }
        for (int top = 0, strip = 1; top < area.height(); top += kMaxHeight, ++strip) {
            save(area.crop(0, top, area.width(), std::min(kMaxHeight, area.height() - top)),
                 base + "-" + std::to_string(strip) + ".jpg");
        }
    }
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !vorla::initImaging(argv[0])) {
        std::fprintf(stderr, "usage: convert_bench REFERENCE_SET WORK_FOLDER\n");
        return 2;
    }
    const std::vector<std::string> files = sources(argv[1]);
    const fs::path work = argv[2];
    const fs::path vorlaOut = work / "vorla", floorOut = work / "floor", magickOut = work / "imagemagick";

    // ImageMagick first, while this process is still small: a program started from here begins with this
    // process's peak memory as its own, so a later start would report the larger of the two.
    Timing vorla, floor, magick;
    freshFolder(magickOut);
    measure(magick, RUSAGE_CHILDREN, [&] { runImageMagick(files, magickOut); });

    // Best of a few rounds, Vorla and floor taking turns, so a busy moment of the machine hits both alike.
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
    std::printf("reference set: %zu pictures; outputs: Vorla %zu, floor %zu, ImageMagick %zu\n", files.size(),
                fileCount(vorlaOut), fileCount(floorOut), fileCount(magickOut));
    std::printf("wall time: Vorla %.3f s, floor %.3f s, ImageMagick %.3f s\n", vorla.wall, floor.wall, magick.wall);
    std::printf("processor time: Vorla %.3f s, floor %.3f s, ImageMagick %.3f s\n", vorla.cpu, floor.cpu, magick.cpu);
    std::printf("Vorla / ImageMagick = %.3f wall, %.3f processor (goal <= 0.2)\n", vorla.wall / magick.wall,
                vorla.cpu / magick.cpu);
    std::printf("Vorla / floor       = %.3f wall, %.3f processor (goal <= 1.15)\n", vorla.wall / floor.wall,
                vorla.cpu / floor.cpu);
    std::printf("peak memory: Vorla process %.0f MB, largest ImageMagick process %.0f MB\n", vorlaPeak,
                peakMegabytes(RUSAGE_CHILDREN));
    vorla::shutdownImaging();
    return 0;
}
