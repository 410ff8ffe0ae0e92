#pragma once
// The order in which the memory benchmarks repeat the reference set.
#include <vips/vips8>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace vorla::bench {

namespace fs = std::filesystem;

// Pixels of a picture, from its header.
inline double pixels(const fs::path& file) {
    const vips::VImage image = vips::VImage::new_from_file(file.c_str());
    return static_cast<double>(image.width()) * image.height();
}

// The reference set's files, largest first, except that the largest file of each other kind (PNG with alpha,
// GIF, BMP, TIFF) comes right after the two largest: what a picture needs besides its size depends on its kind
// (alpha is resampled in floating point, some decoders hold whole frames), and ten pictures must hold them all.
inline std::vector<fs::path> referenceOrder(const fs::path& set) {
    std::vector<std::pair<double, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(set)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
            files.emplace_back(pixels(entry.path()), entry.path());
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> order;
    std::set<fs::path> kinds;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool newKind = kinds.insert(files[i].second.extension()).second;
        if (i < 2 || newKind) {
            order.push_back(files[i].second);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (std::find(order.begin(), order.end(), files[i].second) == order.end()) {
            order.push_back(files[i].second);
        }
    }
    return order;
}

} // namespace vorla::bench
