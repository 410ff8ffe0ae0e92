// Compares two folders of conversion outputs file by file: every file of the first must exist in the second
// with the same size in pixels; prints each picture's PSNR (peak 255, over every band) and the lowest, beside
// the goal of at least 45 dB. Used to check a change of the resampling against outputs made before it.
#include "imaging.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vips::VImage;

namespace {

constexpr double kGoal = 45.0;

// Infinity when the pictures are equal.
double psnr(const VImage& a, const VImage& b) {
    const VImage difference = a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT);
    const double meanSquare = (difference * difference).avg();
    return meanSquare == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / meanSquare);
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !vorla::initImaging(argv[0])) {
        std::fprintf(stderr, "usage: compare_outputs BEFORE_FOLDER AFTER_FOLDER\n");
        return 2;
    }
    double lowest = std::numeric_limits<double>::infinity();
    int changed = 0, missing = 0, total = 0;
    for (const fs::path& before : filesIn(argv[1])) {
        ++total;
        const fs::path after = fs::path(argv[2]) / before.filename();
        if (!fs::exists(after)) {
            std::printf("  %s: missing\n", before.filename().c_str());
            ++missing;
            continue;
        }
        const VImage a = VImage::new_from_file(before.c_str());
        const VImage b = VImage::new_from_file(after.c_str());
        if (a.width() != b.width() || a.height() != b.height() || a.bands() != b.bands()) {
            std::printf("  %s: %dx%d became %dx%d\n", before.filename().c_str(), a.width(), a.height(), b.width(),
                        b.height());
            ++missing;
            continue;
        }
        const double value = psnr(a, b);
        if (std::isfinite(value)) {
            ++changed;
            std::printf("  %s: %.1f dB, largest difference %.0f\n", before.filename().c_str(), value,
                        (a.cast(VIPS_FORMAT_INT) - b.cast(VIPS_FORMAT_INT)).abs().max());
        }
        lowest = std::min(lowest, value);
    }
    std::printf("%d outputs, %d changed, %d missing or of another size; lowest PSNR %.1f dB  goal >= %.0f%s\n", total,
                changed, missing, lowest, kGoal, missing == 0 && lowest >= kGoal ? "" : "  NOT MET");
    vorla::shutdownImaging();
    return missing == 0 && lowest >= kGoal ? 0 : 1;
}
