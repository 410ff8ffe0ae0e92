#include "similar_pictures.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorla {

namespace {

constexpr int kBorderTolerance = 24;      // per channel: a border pixel this close to the corner's colour is border
constexpr double kAspectTolerance = 0.12; // relative difference of the trimmed aspect ratios
constexpr double kMeanDifference = 14.0;  // mean grey difference (of 255) of pictures that look the same

bool nearColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kBorderTolerance && std::abs(qGreen(a) - qGreen(b)) <= kBorderTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kBorderTolerance;
}

// A row (or column) of one colour within the tolerance: a frame, the blend of a frame's edge, a plain background. Its
// two end pixels are left out: where two frame edges meet, a smoothly scaled corner blends both.
bool rowIsPlain(const QImage& image, int y, int left, int right) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const QRgb middle = line[(left + right) / 2];
    return std::all_of(line + left + 1, line + right, [&](QRgb pixel) { return nearColour(pixel, middle); });
}

bool columnIsPlain(const QImage& image, int x, int top, int bottom) {
    const QRgb middle = image.pixel(x, (top + bottom) / 2);
    for (int y = top + 1; y < bottom; ++y) {
        if (!nearColour(image.pixel(x, y), middle))
            return false;
    }
    return true;
}

// The content's rectangle: the picture without the plain rows and columns at its edges, taken off side by side until
// every edge shows some of the content (empty for a picture of one colour).
QRect contentOf(const QImage& image) {
    int top = 0;
    int bottom = image.height() - 1;
    int left = 0;
    int right = image.width() - 1;
    bool trimmed = true;
    while (trimmed && top < bottom && left < right) {
        trimmed = false;
        for (; top < bottom && rowIsPlain(image, top, left, right); trimmed = true)
            ++top;
        for (; bottom > top && rowIsPlain(image, bottom, left, right); trimmed = true)
            --bottom;
        for (; left < right && columnIsPlain(image, left, top, bottom); trimmed = true)
            ++left;
        for (; right > left && columnIsPlain(image, right, top, bottom); trimmed = true)
            --right;
    }
    if (top >= bottom || left >= right)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The signature of the content itself, borders already trimmed.
PictureSignature signatureOf(const QImage& image) {
    PictureSignature signature;
    const QImage small =
        image.scaled(PictureSignature::kSide, PictureSignature::kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    std::array<double, PictureSignature::kSide * PictureSignature::kSide> values{};
    for (int y = 0; y < PictureSignature::kSide; ++y) {
        for (int x = 0; x < PictureSignature::kSide; ++x)
            values[static_cast<std::size_t>(y * PictureSignature::kSide + x)] = small.constScanLine(y)[x];
    }
    // Contrast normalised: a picture re-encoded a little lighter or darker still matches.
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    double variance = 0;
    for (double value : values)
        variance += (value - mean) * (value - mean);
    const double deviation = std::max(std::sqrt(variance / values.size()), 8.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        signature.grey[i] =
            static_cast<std::uint8_t>(std::clamp(128 + (values[i] - mean) / deviation * 48, 0.0, 255.0));
    signature.aspect = static_cast<double>(image.width()) / image.height();
    return signature;
}

} // namespace

PictureSignature SignatureOf(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect content = contentOf(image);
    if (content.width() < 2 || content.height() < 2)
        return {}; // a picture of one colour
    return signatureOf(image.copy(content));
}

bool LookTheSame(const PictureSignature& a, const PictureSignature& b) {
    if (a.aspect <= 0 || b.aspect <= 0)
        return false;
    if (std::abs(a.aspect - b.aspect) > kAspectTolerance * std::max(a.aspect, b.aspect))
        return false;
    int difference = 0;
    for (std::size_t i = 0; i < a.grey.size(); ++i)
        difference += std::abs(int(a.grey[i]) - int(b.grey[i]));
    return static_cast<double>(difference) / a.grey.size() <= kMeanDifference;
}

std::vector<int> GroupSimilar(const std::vector<PictureSignature>& signatures) {
    const std::size_t n = signatures.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<bool> matched(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (LookTheSame(signatures[i], signatures[j])) {
                parent[root(j)] = root(i);
                matched[i] = matched[j] = true;
            }
        }
    }
    std::vector<int> groups(n, -1);
    std::vector<int> numberOfRoot(n, -1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!matched[i])
            continue;
        const std::size_t r = root(i);
        if (numberOfRoot[r] < 0)
            numberOfRoot[r] = next++;
        groups[i] = numberOfRoot[r];
    }
    return groups;
}

} // namespace vorla
