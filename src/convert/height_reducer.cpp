#include "height_reducer.h"

#include <algorithm>
#include <cmath>

#include <stdexcept>

#ifdef __x86_64__
#include <immintrin.h>
#endif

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

// Whether the sums of a mask on 8-bit samples stay within 16 bits at any tap and for any two taps alone, and its
// coefficients within signed bytes.
bool sumsStayInSixteenBits(const std::vector<int>& c) {
    for (std::size_t tap = 0; tap < c.size(); ++tap) {
        const int next = tap + 1 < c.size() ? std::abs(c[tap + 1]) : 0;
        if (std::abs(c[tap]) > 127 || 255 * (std::abs(c[tap]) + next) > 32767) {
            return false;
        }
    }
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
void reducePlain(const int* c, int taps, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t samples) {
    for (std::size_t x = 0; x < samples; ++x) {
        int sum = kMaskScale / 2;
        for (int tap = 0; tap < taps; ++tap) {
            sum += rows[tap][x] * c[tap];
        }
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> kMaskShift, 0, 255));
    }
}

#ifdef __x86_64__
// Asked at start-up, before main: the processor model must be read first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Two taps at a time, 32 samples at a time: the bytes of two rows interleaved are multiplied by the two taps'
// coefficients as signed bytes and added in pairs by one instruction. The masks fit in signed bytes and no pair's
// sum leaves 16 bits (both checked when they are made), so the sums are the plain ones.
[[gnu::target("avx2")]] void reducePairs(const int* c, int taps, const std::uint8_t* const* rows, std::uint8_t* out,
                                         std::size_t samples) {
    constexpr int kMaxPairs = 16;
    const int pairs = (taps + 1) / 2;
    __m256i coefficients[kMaxPairs];
    const std::uint8_t* first[kMaxPairs];
    const std::uint8_t* second[kMaxPairs];
    for (int pair = 0; pair < pairs; ++pair) {
        const int tap = 2 * pair;
        const bool whole = tap + 1 < taps; // the last tap of an odd mask pairs with itself, at a coefficient of 0
        const int low = c[tap] & 0xFF;
        const int high = whole ? c[tap + 1] & 0xFF : 0;
        coefficients[pair] = _mm256_set1_epi16(static_cast<std::int16_t>(low | high << 8));
        first[pair] = rows[tap];
        second[pair] = whole ? rows[tap + 1] : rows[tap];
    }
    const __m256i half = _mm256_set1_epi16(kMaskScale / 2);
    std::size_t x = 0;
    for (; x + 32 <= samples; x += 32) {
        __m256i low = half;
        __m256i high = half;
        for (int pair = 0; pair < pairs; ++pair) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first[pair] + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second[pair] + x));
            low = _mm256_add_epi16(low, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), coefficients[pair]));
            high = _mm256_add_epi16(high, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), coefficients[pair]));
        }
        // Unpacking and packing both work within each 16-byte lane, so the samples come out in their order.
        const __m256i packed =
            _mm256_packus_epi16(_mm256_srai_epi16(low, kMaskShift), _mm256_srai_epi16(high, kMaskShift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    const std::uint8_t* rest[2 * kMaxPairs];
    for (int tap = 0; tap < taps; ++tap) {
        rest[tap] = rows[tap] + x;
    }
    reducePlain(c, taps, rest, out + x, samples - x);
}
#endif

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
#ifdef __x86_64__
    if (kHasAvx2) {
        return reducePairs(c, m_taps, rows, out, samples);
    }
#endif
    reducePlain(c, m_taps, rows, out, samples);
}

} // namespace vorla
