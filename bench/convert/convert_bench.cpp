// Converts the reference set at W = 480, M = 960, JPEG quality 90 with Vorla's conversion job and prints, each the
// median of interleaved rounds with its range (wall and processor time: on a busy machine the processor-time
// ratios are the steadier ones):
//   Vorla / floor          the least the work costs: every source row decoded as a stream (libjpeg-turbo for JPEG,
//                          the imaging library's sequential reading on the worker's own thread for the rest), the
//                          output area kept (rows and columns picked, nothing resampled), its strips encoded by
//                          libjpeg-turbo at the job's settings, on as many worker threads as the job, no imaging
//                          pipeline (goals at most 1.4 both)
//   Vorla / ImageMagick    the same job done file by file by ImageMagick's convert (goal at most 0.2)
//   Vorla / vipsthumbnail  the imaging library's own command over all files, one output each (a reference)
// Then the peak memory of fresh processes: the floor and Vorla over the set, and Vorla over 10 and 160 pictures (the
// set repeated), with what each keeps once its job has ended (goals: Vorla at most the floor's + 30 MB; 160
// pictures at most 10 MB above 10).
// Run the bench pinned to two cores (taskset -c A,B) to stand in for a two-core machine.
#include "http_library.h"
#include "imaging.h"
#include "jpeg_encoding.h"
#include "phone_job.h"
#include "phone_picture.h"
#include "reference_order.h"

#include <vips/vips8>

#include <jpeglib.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <stdexcept>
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
constexpr int kRounds = 7;
// The memory goals: the job above the floor, and 160 pictures above 10.
constexpr double kMemoryOverFloorMB = 30;
constexpr double kMemoryGrowthMB = 10;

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
    std::vector<double> cpu;  // processor seconds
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

std::string range(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", median(values), *low, *high);
    return text;
}

// The median of the per-round ratios a[i] / b[i], with their range: each round runs both, so a busy moment of
// the machine hits both alike. A goal of 0 prints none.
void printRatio(const char* what, const std::vector<double>& a, const std::vector<double>& b, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ratios.push_back(a[i] / b[i]);
    }
    std::printf("  %-10s %s", what, range(ratios).c_str());
    if (goal > 0) {
        std::printf("  goal <= %.2f%s", goal, median(ratios) <= goal ? "" : "  NOT MET");
    }
    std::printf("\n");
}

// A window that shows nothing: the benchmark measures the conversion job itself.
class SilentPort : public vorla::ConversionPort {
public:
    void pictureStarted(const std::string&) override {}
    void pictureNotWritten(const std::string&, const std::string&) override {}
};

void runVorla(const fs::path& set, const fs::path& out) {
    const vorla::PhoneJobSettings settings{
        set.string(), out.string(), std::to_string(kWidth), std::to_string(kMaxHeight), ".jpg", kQuality, false, true};
    SilentPort port;
    vorla::RunPhoneConversion(settings, port);
}

// The floor's output area of one picture: W x Hs pixels of the source's bands (one or three). It is filled as the
// source rows stream by: output row j is the first W columns of source row j * H0 / Hs (black beyond a narrower
// source), so no pixel is resampled, and then cut into strips that libjpeg-turbo encodes as the job does.
class OutputArea {
public:
    OutputArea(int sourceWidth, int sourceHeight, int bands)
        : m_sourceHeight(sourceHeight),
          m_height(static_cast<int>(vorla::PhoneScaledHeight(sourceWidth, sourceHeight, kWidth))), m_bands(bands),
          m_rowBytes(static_cast<std::size_t>(kWidth) * bands),
          m_copyBytes(static_cast<std::size_t>(std::min(kWidth, sourceWidth)) * bands),
          m_pixels(std::make_unique_for_overwrite<unsigned char[]>(m_rowBytes * m_height)) {}

    // Source row y, in order from the top.
    void take(int y, const unsigned char* row) {
        for (; m_next < m_height && static_cast<std::int64_t>(m_next) * m_sourceHeight / m_height == y; ++m_next) {
            unsigned char* to = m_pixels.get() + m_next * m_rowBytes;
            std::memcpy(to, row, m_copyBytes);
            std::memset(to + m_copyBytes, 0, m_rowBytes - m_copyBytes);
        }
    }

    void writeStrips(const fs::path& out, const std::string& baseName) const {
        for (int top = 0, strip = 1; top < m_height; top += kMaxHeight, ++strip) {
            const int rows = std::min(kMaxHeight, m_height - top);
            const vorla::JpegPixels pixels{m_pixels.get() + top * m_rowBytes, kWidth, rows, m_rowBytes, m_bands};
            const std::optional<std::string> jpeg =
                vorla::EncodeJpeg(pixels, {.quality = kQuality, .fullChroma = true, .jfifHeader = false});
            const std::string name = "Phone_" + baseName + (m_height > kMaxHeight ? "-" + std::to_string(strip) : "");
            std::ofstream(out / (name + ".jpg"), std::ios::binary) << *jpeg;
        }
    }

private:
    const int m_sourceHeight;
    const int m_height;
    const int m_bands;
    const std::size_t m_rowBytes;
    const std::size_t m_copyBytes;
    int m_next = 0;
    std::unique_ptr<unsigned char[]> m_pixels;
};

bool startsAsJpeg(const std::string& file) {
    char magic[3] = {};
    std::ifstream(file, std::ios::binary).read(magic, 3);
    return std::memcmp(magic, "\xFF\xD8\xFF", 3) == 0;
}

// libjpeg-turbo's decoding of every row, one call a row. False for colour it cannot give as RGB (CMYK), which
// goes to the imaging library instead. libjpeg's own error handler ends the bench on a broken file.
bool floorJpeg(const std::string& file, const fs::path& out) {
    std::FILE* input = std::fopen(file.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, input);
    jpeg_read_header(&info, TRUE);
    const bool usable = info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK;
    if (usable) {
        info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_start_decompress(&info);
        OutputArea area(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                        info.output_components);
        std::vector<unsigned char> row(static_cast<std::size_t>(info.output_width) * info.output_components);
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            area.take(y, row.data());
        }
        jpeg_finish_decompress(&info);
        area.writeStrips(out, vorla::FileBaseName(file));
    }
    jpeg_destroy_decompress(&info);
    std::fclose(input);
    return usable;
}

// Any other picture: the imaging library's sequential reading, rows asked for on this thread, so no pipeline
// thread takes part. Its first one or three bands are kept.
void floorOther(const std::string& file, const fs::path& out) {
    VImage image = VImage::new_from_file(file.c_str(), VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    const int bands = image.bands() >= 3 ? 3 : 1;
    if (image.bands() != bands) {
        image = image.extract_band(0, VImage::option()->set("n", bands));
    }
    OutputArea area(image.width(), image.height(), bands);
    const vips::VRegion region = image.region();
    constexpr int kRowsAtOnce = 16;
    for (int top = 0; top < image.height(); top += kRowsAtOnce) {
        const int rows = std::min(kRowsAtOnce, image.height() - top);
        region.prepare(0, top, image.width(), rows);
        for (int y = top; y < top + rows; ++y) {
            area.take(y, region.addr(0, y));
        }
    }
    area.writeStrips(out, vorla::FileBaseName(file));
}

void floorOne(const std::string& file, const fs::path& out) {
    if (!startsAsJpeg(file) || !floorJpeg(file, out)) {
        floorOther(file, out);
    }
}

void runFloor(const std::vector<std::string>& files, const fs::path& out) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        const vorla::ImagingThreadGuard guard;
        for (std::size_t i = next++; i < files.size(); i = next++) {
            floorOne(files[i], out);
        }
    };
    std::vector<std::jthread> workers;
    for (int i = 0; i < vorla::kPhoneWorkers; ++i) {
        workers.emplace_back(work);
    }
}

// Runs a program and waits for it; throws when it cannot start or fails.
void runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(arguments[0] + " failed");
    }
}

void runImageMagick(const std::vector<std::string>& files, const fs::path& out) {
    for (const std::string& file : files) {
        const std::string target = (out / ("Phone_" + vorla::FileBaseName(file) + ".jpg")).string();
        runProgram({"convert", file, "-resize", "480x", "-crop", "480x960", "+repage", "-quality", "90", target});
    }
}

// One process over every file, as a user would call it; it writes one output a file, not cut into strips.
void runVipsThumbnail(const std::vector<std::string>& files, const fs::path& out) {
    std::vector<std::string> arguments{"vipsthumbnail", "--size", std::to_string(kWidth) + "x"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    arguments.insert(arguments.end(), {"-o", (out / "Phone_%s.jpg[Q=90,strip]").string()});
    runProgram(arguments);
}

std::size_t fileCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A line of /proc/self/status in MB: "VmHWM" (peak) or "VmRSS" (now).
double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key + ":")) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
        }
    }
    return -1;
}

// A folder of `count` pictures: the set's files in the order of the window's memory benchmark (the two largest
// and every kind first), linked under names of their own.
fs::path repeatedSet(const fs::path& set, int count, const fs::path& work) {
    const std::vector<fs::path> files = vorla::bench::referenceOrder(set);
    const fs::path folder = work / ("input-" + std::to_string(count));
    freshFolder(folder);
    for (int i = 0; i < count; ++i) {
        const fs::path& file = files[i % files.size()];
        fs::create_hard_link(file, folder / (std::to_string(1000 + i) + "_" + file.filename().string()));
    }
    return folder;
}

// One side alone, once, in this process: "vorla" or "floor", over the set or `count` pictures of it. Prints the
// process's peak memory and what it keeps after the job, for the memory figures and for profilers.
int runOneSide(const std::string& side, const fs::path& set, int count, const fs::path& work) {
    const fs::path input = count > 0 ? repeatedSet(set, count, work / side) : set;
    const fs::path out = work / side / "out";
    freshFolder(out);
    if (side == "vorla") {
        runVorla(input, out);
    } else if (side == "floor") {
        runFloor(sources(input), out);
    } else {
        return 2;
    }
    std::printf("%.1f %.1f\n", statusMegabytes("VmHWM"), statusMegabytes("VmRSS"));
    vorla::shutdownImaging();
    return 0;
}

struct Memory {
    double peak = 0; // MB
    double after = 0;
};

// The memory of a fresh process that runs one side.
Memory memoryOf(const std::string& side, const fs::path& set, int count, const fs::path& work) {
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' '" + set.string() + "' '" +
                                work.string() + "' " + side + " " + std::to_string(count);
    std::FILE* pipe = popen(command.c_str(), "r");
    Memory memory;
    if (pipe == nullptr || std::fscanf(pipe, "%lf %lf", &memory.peak, &memory.after) != 2) {
        throw std::runtime_error("cannot measure " + side);
    }
    pclose(pipe);
    return memory;
}

void printMemory(const fs::path& set, const fs::path& work, int pictures) {
    const Memory floor = memoryOf("floor", set, 0, work);
    const Memory vorla = memoryOf("vorla", set, 0, work);
    const Memory few = memoryOf("vorla", set, 10, work);
    const Memory many = memoryOf("vorla", set, 160, work);
    std::printf("peak memory of a fresh process (MB; after the job in brackets):\n");
    std::printf("  floor, %d pictures   %.0f (%.0f)\n", pictures, floor.peak, floor.after);
    std::printf("  Vorla, %d pictures   %.0f (%.0f)  goal <= floor + %.0f = %.0f%s\n", pictures, vorla.peak,
                vorla.after, kMemoryOverFloorMB, floor.peak + kMemoryOverFloorMB,
                vorla.peak <= floor.peak + kMemoryOverFloorMB ? "" : "  NOT MET");
    std::printf("  Vorla,  10 pictures   %.0f (%.0f)\n", few.peak, few.after);
    std::printf("  Vorla, 160 pictures   %.0f (%.0f)  goal <= 10 pictures + %.0f = %.0f%s\n", many.peak, many.after,
                kMemoryGrowthMB, few.peak + kMemoryGrowthMB,
                many.peak <= few.peak + kMemoryGrowthMB ? "" : "  NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    // Started as the program starts them, allocator settings included.
    if ((argc != 3 && argc != 5) || !vorla::initHttp() || !vorla::initImaging(argv[0])) {
        std::fprintf(stderr, "usage: convert_bench REFERENCE_SET WORK_FOLDER [vorla|floor COUNT]\n"
                             "  COUNT 0: the set itself; otherwise that many pictures of it\n");
        return 2;
    }
    const std::vector<std::string> files = sources(argv[1]);
    const fs::path work = fs::absolute(argv[2]);
    if (argc == 5) {
        return runOneSide(argv[3], argv[1], std::stoi(argv[4]), work);
    }
    // The fresh processes first, while this one is small.
    printMemory(argv[1], work, static_cast<int>(files.size()));

    const fs::path vorlaOut = work / "vorla", floorOut = work / "floor", magickOut = work / "imagemagick",
                   thumbnailOut = work / "vipsthumbnail";
    Timing vorla, floor, magick, thumbnail;
    for (int round = 0; round < kRounds; ++round) {
        freshFolder(vorlaOut);
        measure(vorla, RUSAGE_SELF, [&] { runVorla(argv[1], vorlaOut); });
        freshFolder(floorOut);
        measure(floor, RUSAGE_SELF, [&] { runFloor(files, floorOut); });
        freshFolder(thumbnailOut);
        measure(thumbnail, RUSAGE_CHILDREN, [&] { runVipsThumbnail(files, thumbnailOut); });
        freshFolder(magickOut);
        measure(magick, RUSAGE_CHILDREN, [&] { runImageMagick(files, magickOut); });
    }
    std::printf("reference set: %zu pictures; outputs: Vorla %zu, floor %zu, ImageMagick %zu, vipsthumbnail %zu; "
                "%d rounds; median (min-max)\n",
                files.size(), fileCount(vorlaOut), fileCount(floorOut), fileCount(magickOut), fileCount(thumbnailOut),
                kRounds);
    std::printf("  wall s:      Vorla %s, floor %s, ImageMagick %s, vipsthumbnail %s\n", range(vorla.wall).c_str(),
                range(floor.wall).c_str(), range(magick.wall).c_str(), range(thumbnail.wall).c_str());
    std::printf("  processor s: Vorla %s, floor %s, ImageMagick %s, vipsthumbnail %s\n", range(vorla.cpu).c_str(),
                range(floor.cpu).c_str(), range(magick.cpu).c_str(), range(thumbnail.cpu).c_str());
    std::printf("Vorla / floor (stream decode, output area kept, libjpeg-turbo strips, %d workers)\n",
                vorla::kPhoneWorkers);
    printRatio("wall", vorla.wall, floor.wall, 1.4);
    printRatio("processor", vorla.cpu, floor.cpu, 1.4);
    std::printf("Vorla / ImageMagick\n");
    printRatio("wall", vorla.wall, magick.wall, 0.2);
    printRatio("processor", vorla.cpu, magick.cpu, 0.2);
    std::printf("Vorla / vipsthumbnail (reference)\n");
    printRatio("wall", vorla.wall, thumbnail.wall, 0);
    printRatio("processor", vorla.cpu, thumbnail.cpu, 0);
    double load[3] = {};
    if (getloadavg(load, 3) == 3) {
        std::printf("machine load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }
    vorla::shutdownImaging();
    return 0;
}
