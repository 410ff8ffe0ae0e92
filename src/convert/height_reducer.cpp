#include "height_reducer.h"

#include <algorithm>
#include <cmath>

#include <stdexcept>

namespace vorla {

namespace {

// Positions within a pixel are taken to 1/64 (the library's transform scale), masks are in 1/64 too.
constexpr int kPhases = 64;
constexpr int kMaskScale = 64;
constexpr int kMaskShift = 6;

// The Catmull-Rom cubic (B = 0, C = 0.5).
double cubic(double x) {
    const double ax = std::fabs(x);
    if (ax <= 1) {
        return (1.5 * ax - 2.5) * ax * ax + 1;
    }
    if (ax <= 2) {
        return ((-0.5 * ax + 2.5) * ax - 4) * ax + 2;
    }
    return 0;
}

// The filter widened by the shrink, sampled at `taps` rows around a position `x` (0 to 1) past a row, summing to 1.
std::vector<double> mask(int taps, double shrink, double x) {
    const double half = x + taps / 2.0 - 1;
    std::vector<double> c(taps);
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        c[i] = cubic((i - half) / shrink);
        sum += c[i];
    }
    for (double& value : c) {
        value /= sum;
    }
    return c;
}

// The mask in whole 1/64ths whose sum is the rounded sum of the exact one: each coefficient is rounded after a
// common scale found by bisection, and what rounding still leaves over is spread one unit at a time from the front.
std::vector<int> fixedPoint(const std::vector<double>& c) {
    const int n = static_cast<int>(c.size());
    double exact = 0;
    for (double value : c) {
        exact += value;
    }
    const int target = static_cast<int>(std::rint(exact * kMaskScale));
    std::vector<int> out(n);
    double high = kMaskScale + (n + 1) / 2;
    double low = kMaskScale - (n + 1) / 2;
    int sum = 0;
    do {
        const double guess = (high + low) / 2;
        sum = 0;
        for (int i = 0; i < n; ++i) {
            out[i] = static_cast<int>(std::rint(c[i] * guess));
            sum += out[i];
        }
        if (sum == target) {
            break;
        }
        (sum < target ? low : high) = guess;
    } while (high - low > 0.01);
    if (sum != target) {
        const int each = (target - sum) / n;
        const int extra = (target - sum) % n;
        for (int i = 0; i < n; ++i) {
            out[i] += each + (i < std::abs(extra) ? (extra > 0 ? 1 : -1) : 0);
        }
    }
    return out;
}

// The highest and lowest sums a mask can reach on 8-bit samples, at any tap.
bool sumsStayInSixteenBits(const std::vector<int>& c) {
    int high = kMaskScale / 2;
    int low = kMaskScale / 2;
    for (int value : c) {
        (value > 0 ? high : low) += value * 255;
        if (high > 32767 || low < -32768) {
            return false;
        }
    }
    return true;
}

// Each sum starts at half a level and adds each tap's product; the library's vector code keeps products and sums in
// 16 bits with saturation, which these masks never reach (checked when they are made), so plain sums are the same.
template <int Taps>
[[gnu::target_clones("avx2", "default")]] void reduceTaps(const int* c, const std::uint8_t* const* rows,
                                                          std::uint8_t* out, std::size_t samples) {
    std::int16_t coefficient[Taps];
    const std::uint8_t* row[Taps];
    for (int tap = 0; tap < Taps; ++tap) {
        coefficient[tap] = static_cast<std::int16_t>(c[tap]);
        row[tap] = rows[tap];
    }
    for (std::size_t x = 0; x < samples; ++x) {
        std::int16_t sum = kMaskScale / 2;
        for (int tap = 0; tap < Taps; ++tap) {
            sum = static_cast<std::int16_t>(sum + row[tap][x] * coefficient[tap]);
        }
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> kMaskShift, 0, 255));
    }
}

void reduceAnyTaps(const int* c, int taps, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t samples) {
    for (std::size_t x = 0; x < samples; ++x) {
        int sum = kMaskScale / 2;
        for (int tap = 0; tap < taps; ++tap) {
            sum += rows[tap][x] * c[tap];
        }
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> kMaskShift, 0, 255));
    }
}

} // namespace

HeightReducer::HeightReducer(int sourceHeight, int height) : m_sourceHeight(sourceHeight) {
    const double shrink = 1.0 / (static_cast<double>(height) / sourceHeight);
    const int rows = static_cast<int>(sourceHeight / shrink + 0.5);
    m_taps = 2 * static_cast<int>(std::rint(2 * shrink)) + 1;
    const double extra = rows * shrink - sourceHeight;
    const double offset = (1 + extra) / 2.0 - 1;
    const int pad = (m_taps + 1) / 2 - 1;
    for (int phase = 0; phase <= kPhases; ++phase) {
        m_masks.push_back(fixedPoint(mask(m_taps, shrink, static_cast<float>(phase) / kPhases)));
        if (!sumsStayInSixteenBits(m_masks.back())) {
            throw std::invalid_argument("shrink too large for the height reduce");
        }
    }
    for (int y = 0; y < rows; ++y) {
        const double position = (y + 0.5) * shrink - 0.5 - offset;
        const int sub = static_cast<int>(position * kPhases * 2) & (kPhases * 2 - 1);
        m_first.push_back(static_cast<int>(position) - pad);
        m_phase.push_back((sub + 1) >> 1);
    }
}

int HeightReducer::sourceRow(int y, int tap) const {
    return std::clamp(m_first[y] + tap, 0, m_sourceHeight - 1);
}

void HeightReducer::reduce(int y, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t samples) const {
    const int* c = m_masks[m_phase[y]].data();
    switch (m_taps) {
    case 5:
        return reduceTaps<5>(c, rows, out, samples);
    case 7:
        return reduceTaps<7>(c, rows, out, samples);
    case 9:
        return reduceTaps<9>(c, rows, out, samples);
    default:
        return reduceAnyTaps(c, m_taps, rows, out, samples);
    }
}

} // namespace vorla
