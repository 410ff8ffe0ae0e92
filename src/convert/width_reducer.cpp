#include "width_reducer.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vorla {

namespace {

// One row's pixels into a plane of each band, and back.
template <int Bands> void splitPlain(const std::uint8_t* from, std::uint8_t* const* planes, int width) {
    for (int x = 0; x < width; ++x) {
        for (int band = 0; band < Bands; ++band) {
            planes[band][x] = from[x * Bands + band];
        }
    }
}

template <int Bands> void joinPlain(const std::uint8_t* const* planes, std::uint8_t* to, int width) {
    for (int x = 0; x < width; ++x) {
        for (int band = 0; band < Bands; ++band) {
            to[x * Bands + band] = planes[band][x];
        }
    }
}

#ifdef __x86_64__
// The same for RGB, 16 pixels at a time by byte shuffles, on processors that have them (nearly all).
// shuffle(part, band)[i] picks byte 3 i + band of 48 pixel bytes from their 16-byte part `part`, or zero.
struct Shuffles {
    alignas(16) std::int8_t split[3][3][16]; // [part][band]: bytes of that band in that part
    alignas(16) std::int8_t join[3][3][16];  // [part][band]: where that band's bytes go in that part
    Shuffles() {
        for (int part = 0; part < 3; ++part) {
            for (int band = 0; band < 3; ++band) {
                for (int i = 0; i < 16; ++i) {
                    const int from = 3 * i + band - 16 * part; // split: plane byte i from this part
                    split[part][band][i] = static_cast<std::int8_t>(from >= 0 && from < 16 ? from : -128);
                    const int at = 16 * part + i; // join: output byte `at` of this part from plane byte at / 3
                    join[part][band][i] = static_cast<std::int8_t>(at % 3 == band ? at / 3 : -128);
                }
            }
        }
    }
};
const Shuffles kShuffles;

[[gnu::target("ssse3")]] void splitRgb(const std::uint8_t* from, std::uint8_t* const* planes, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i part[3];
        for (int i = 0; i < 3; ++i) {
            part[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x + 16 * i));
        }
        for (int band = 0; band < 3; ++band) {
            __m128i plane = _mm_setzero_si128();
            for (int i = 0; i < 3; ++i) {
                const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.split[i][band]));
                plane = _mm_or_si128(plane, _mm_shuffle_epi8(part[i], mask));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[band] + x), plane);
        }
    }
    std::uint8_t* rest[3] = {planes[0] + x, planes[1] + x, planes[2] + x};
    splitPlain<3>(from + 3 * x, rest, width - x);
}

[[gnu::target("ssse3")]] void joinRgb(const std::uint8_t* const* planes, std::uint8_t* to, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i plane[3];
        for (int band = 0; band < 3; ++band) {
            plane[band] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[band] + x));
        }
        for (int i = 0; i < 3; ++i) {
            __m128i part = _mm_setzero_si128();
            for (int band = 0; band < 3; ++band) {
                const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.join[i][band]));
                part = _mm_or_si128(part, _mm_shuffle_epi8(plane[band], mask));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * x + 16 * i), part);
        }
    }
    const std::uint8_t* rest[3] = {planes[0] + x, planes[1] + x, planes[2] + x};
    joinPlain<3>(rest, to + 3 * x, width - x);
}

// Asked at start-up, before main: the processor model must be read first.
const bool kHasShuffles = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

template <int Bands> void splitRow(const std::uint8_t* from, std::uint8_t* const* planes, int width) {
#ifdef __x86_64__
    if (Bands == 3 && kHasShuffles) {
        return splitRgb(from, planes, width);
    }
#endif
    splitPlain<Bands>(from, planes, width);
}

template <int Bands> void joinRow(const std::uint8_t* const* planes, std::uint8_t* to, int width) {
#ifdef __x86_64__
    if (Bands == 3 && kHasShuffles) {
        return joinRgb(planes, to, width);
    }
#endif
    joinPlain<Bands>(planes, to, width);
}

} // namespace

// libswscale's horizontal bicubic filter of one size, as weights: output column i is
// min(sum(source[start[i] + t] * weight[i * taps + t]) >> 7, 32767), rounded from 1/128 to whole levels and clipped.
// These are libswscale's own 14-bit weights; they are read out of libswscale once per size: a filter that writes
// 16-bit samples shows them exactly (see measureWeights), and the 8-bit output is computed from them as libswscale
// computes it.
struct WidthFilter::Weights {
    int taps = 0; // a multiple of 8; missing taps weigh 0
    std::vector<int> start;
    std::vector<std::int16_t> weight; // by pairs of columns, then by 8 taps, then column: see at()

    // Where the weight of tap t of column i is: the weights of two neighbouring columns' same 8 taps lie side by
    // side, so that one 16-weight load serves both.
    std::size_t at(int i, int t) const {
        return ((static_cast<std::size_t>(i / 2) * (taps / 8) + t / 8) * 2 + i % 2) * 8 + t % 8;
    }
};

namespace {

// B = 0, C = 0.5: the Catmull-Rom cubic of the imaging library's cubic kernel. libswscale widens it by the shrink
// factor as the library does, and samples at pixel centres as the library does.
struct FilterDeleter {
    void operator()(SwsContext* filter) const { sws_freeContext(filter); }
};
using Filter = std::unique_ptr<SwsContext, FilterDeleter>;

Filter bicubic(int sourceWidth, int width, AVPixelFormat output) {
    const double cubic[2] = {0.0, 0.5};
    Filter filter(
        sws_getContext(sourceWidth, 1, AV_PIX_FMT_GRAY8, width, 1, output, SWS_BICUBIC, nullptr, nullptr, cubic));
    if (!filter) {
        throw std::bad_alloc();
    }
    return filter;
}

// One row through a filter to 16-bit samples.
std::vector<std::uint16_t> deepRow(SwsContext* filter, const std::vector<std::uint8_t>& row, int width) {
    std::vector<std::uint16_t> out(width);
    const std::uint8_t* const in[4] = {row.data(), nullptr, nullptr, nullptr};
    const int inStrides[4] = {static_cast<int>(row.size()), 0, 0, 0};
    std::uint8_t* const outPlanes[4] = {reinterpret_cast<std::uint8_t*>(out.data()), nullptr, nullptr, nullptr};
    const int outStrides[4] = {2 * width, 0, 0, 0};
    sws_scale(filter, in, inStrides, 0, 1, outPlanes, outStrides);
    return out;
}

// Rows spaced this far apart never share an output column: no filter of a shrink up to 2 is this wide.
constexpr int kProbeSpacing = 32;

// A filter to 16-bit samples keeps the same weights and gives each column as (sum of source * weight) / 128, to the
// level. A source of 128 everywhere gives 2 x the sum of a column's weights; setting the sources one probe spacing
// apart to 0 takes 2 x the weight of the one source of each column's window away from it. kProbeSpacing rows of
// probes find every weight.
WidthFilter::Weights measureWeights(int sourceWidth, int width) {
    const Filter filter = bicubic(sourceWidth, width, AV_PIX_FMT_GRAY16LE);
    const std::vector<std::uint16_t> flat = deepRow(filter.get(), std::vector<std::uint8_t>(sourceWidth, 128), width);
    std::vector<std::vector<std::pair<int, int>>> found(width); // per column: (source, weight)
    for (int probe = 0; probe < kProbeSpacing; ++probe) {
        std::vector<std::uint8_t> row(sourceWidth, 128);
        for (int x = probe; x < sourceWidth; x += kProbeSpacing) {
            row[x] = 0;
        }
        const std::vector<std::uint16_t> out = deepRow(filter.get(), row, width);
        for (int i = 0; i < width; ++i) {
            const int taken = int{flat[i]} - int{out[i]};
            if (taken != 0) {
                const double centre = (i + 0.5) * sourceWidth / width - 0.5;
                const int x = probe + static_cast<int>(std::lround((centre - probe) / kProbeSpacing)) * kProbeSpacing;
                found[i].emplace_back(x, taken / 2);
            }
        }
    }
    WidthFilter::Weights weights;
    for (auto& column : found) {
        std::sort(column.begin(), column.end());
        const int span = column.empty() ? 1 : column.back().first - column.front().first + 1;
        weights.taps = std::max(weights.taps, (span + 7) / 8 * 8);
    }
    weights.weight.assign(static_cast<std::size_t>(width + 1) * weights.taps, 0);
    for (int i = 0; i < width; ++i) {
        const int first = found[i].empty() ? 0 : found[i].front().first;
        weights.start.push_back(first);
        for (const auto& [x, weight] : found[i]) {
            weights.weight[weights.at(i, x - first)] = static_cast<std::int16_t>(weight);
        }
    }
    return weights;
}

// The weights of each size, measured once per process; at most kKeptSizes sizes are kept.
std::shared_ptr<const WidthFilter::Weights> weightsOf(int sourceWidth, int width) {
    constexpr std::size_t kKeptSizes = 64;
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const WidthFilter::Weights>> kept;
    const std::lock_guard lock(mutex);
    auto& weights = kept[{sourceWidth, width}];
    if (!weights) {
        if (kept.size() > kKeptSizes) {
            kept.clear();
            return std::make_shared<const WidthFilter::Weights>(measureWeights(sourceWidth, width));
        }
        weights = std::make_shared<const WidthFilter::Weights>(measureWeights(sourceWidth, width));
    }
    return weights;
}

int toLevel(int sum) {
    return std::clamp((std::min(sum >> 7, 32767) + 64) >> 7, 0, 255);
}

// Columns [first, width) one at a time.
void narrowPlain(const WidthFilter::Weights& weights, const std::uint8_t* from, std::uint8_t* to, int first,
                 int width) {
    for (int i = first; i < width; ++i) {
        const std::uint8_t* source = from + weights.start[i];
        int sum = 0;
        for (int t = 0; t < weights.taps; ++t) {
            sum += source[t] * weights.weight[weights.at(i, t)];
        }
        to[i] = static_cast<std::uint8_t>(toLevel(sum));
    }
}

#ifdef __x86_64__
// Asked at start-up, before main: the processor model must be read first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Two columns' sums of their taps, in four parts each: eight taps at a time of each, multiplied by their weights
// and added in pairs, both columns in one register.
template <int Blocks>
[[gnu::target("avx2")]] inline __m256i pairSums(const std::uint8_t* left, const std::uint8_t* right,
                                                const std::int16_t* weight) {
    __m256i sum = _mm256_setzero_si256();
    for (int block = 0; block < Blocks; ++block) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left + 8 * block));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right + 8 * block));
        const __m256i samples = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(a, b));
        const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + 16 * block));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(samples, weights));
    }
    return sum;
}

// Eight columns at a time; three rounds of pairwise sums give the eight columns' sums, which are rounded to levels
// as libswscale rounds them.
template <int Blocks>
[[gnu::target("avx2")]] void narrowAvx2(const WidthFilter::Weights& weights, const std::uint8_t* from, std::uint8_t* to,
                                        int width) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i highest = _mm256_set1_epi32(32767);
    const __m256i half = _mm256_set1_epi32(64);
    const int* start = weights.start.data();
    const std::int16_t* weight = weights.weight.data();
    constexpr int kPairWeights = 16 * Blocks;
    int i = 0;
    for (; i + 8 <= width; i += 8, start += 8, weight += 4 * kPairWeights) {
        const __m256i s01 = pairSums<Blocks>(from + start[0], from + start[1], weight);
        const __m256i s23 = pairSums<Blocks>(from + start[2], from + start[3], weight + kPairWeights);
        const __m256i s45 = pairSums<Blocks>(from + start[4], from + start[5], weight + 2 * kPairWeights);
        const __m256i s67 = pairSums<Blocks>(from + start[6], from + start[7], weight + 3 * kPairWeights);
        const __m256i sums = _mm256_permutevar8x32_epi32(
            _mm256_hadd_epi32(_mm256_hadd_epi32(s01, s23), _mm256_hadd_epi32(s45, s67)), order);
        const __m256i levels =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_min_epi32(_mm256_srai_epi32(sums, 7), highest), half), 7);
        const __m256i words = _mm256_packs_epi32(levels, levels);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const int low = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
        const int high = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
        std::memcpy(to + i, &low, 4);
        std::memcpy(to + i + 4, &high, 4);
    }
    narrowPlain(weights, from, to, i, width);
}
#endif

// One plane row; `from` holds the source columns and then at least `taps` more bytes.
void narrowRow(const WidthFilter::Weights& weights, const std::uint8_t* from, std::uint8_t* to, int width) {
#ifdef __x86_64__
    if (kHasAvx2 && weights.taps == 8) {
        return narrowAvx2<1>(weights, from, to, width);
    }
    if (kHasAvx2 && weights.taps == 16) {
        return narrowAvx2<2>(weights, from, to, width);
    }
#endif
    narrowPlain(weights, from, to, 0, width);
}

} // namespace

WidthFilter::WidthFilter(int sourceWidth, int width, int bands)
    : m_sourceWidth(sourceWidth), m_width(width), m_bands(bands), m_weights(weightsOf(sourceWidth, width)) {
    for (int band = 0; band < bands; ++band) {
        // Room for the last column's window past the end of the row, whose weights are 0.
        m_wide[band].assign(static_cast<std::size_t>(sourceWidth) + m_weights->taps + 8, 0);
        m_narrow[band].assign(static_cast<std::size_t>(width), 0);
    }
}

WidthFilter::~WidthFilter() = default;

// The row's bands are split into planes, each plane is narrowed, and the planes are joined again into the row.
template <int Bands> void WidthFilter::narrowBands(const std::uint8_t* from, std::uint8_t* to, int left, int columns) {
    std::uint8_t* wide[Bands];
    const std::uint8_t* narrow[Bands];
    for (int band = 0; band < Bands; ++band) {
        wide[band] = m_wide[band].data();
        narrow[band] = m_narrow[band].data() + left;
    }
    splitRow<Bands>(from, wide, m_sourceWidth);
    for (int band = 0; band < Bands; ++band) {
        narrowRow(*m_weights, wide[band], m_narrow[band].data(), m_width);
    }
    joinRow<Bands>(narrow, to, columns);
}

void WidthFilter::narrow(const std::uint8_t* from, std::uint8_t* to, int left, int columns) {
    if (m_bands == 1) {
        narrowBands<1>(from, to, left, columns);
    } else {
        narrowBands<3>(from, to, left, columns);
    }
}

bool CanNarrow(int sourceWidth, int width) {
    // libswscale's vector code wants a few pixels a row; the narrowest phone widths are far above this.
    constexpr int kNarrowest = 16;
    return width >= kNarrowest && sourceWidth > width && sourceWidth <= 2 * width;
}

namespace {

// One worker thread's state: its view of the input and its filter.
struct Sequence {
    VipsRegion* input = nullptr;
    WidthFilter* filter = nullptr;
};

int stop(void* state, void*, void*) {
    auto* sequence = static_cast<Sequence*>(state);
    VIPS_UNREF(sequence->input);
    delete sequence->filter;
    delete sequence;
    return 0;
}

void* start(VipsImage* out, void* inputImage, void*) {
    auto* in = static_cast<VipsImage*>(inputImage);
    auto* sequence = new Sequence;
    sequence->input = vips_region_new(in);
    try {
        sequence->filter = new WidthFilter(in->Xsize, out->Xsize, in->Bands);
    } catch (const std::bad_alloc&) {
        sequence->filter = nullptr;
    }
    if (!sequence->input || !sequence->filter) {
        vips_error("reduceWidth", "cannot make the filter");
        stop(sequence, nullptr, nullptr);
        return nullptr;
    }
    return sequence;
}

int generate(VipsRegion* out, void* state, void*, void*, gboolean*) {
    auto& sequence = *static_cast<Sequence*>(state);
    const VipsRect& area = out->valid;
    VipsRect rows{0, area.top, sequence.input->im->Xsize, area.height};
    if (vips_region_prepare(sequence.input, &rows)) {
        return -1;
    }
    for (int y = area.top; y < VIPS_RECT_BOTTOM(&area); ++y) {
        sequence.filter->narrow(reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(sequence.input, 0, y)),
                                reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(out, area.left, y)), area.left,
                                area.width);
    }
    return 0;
}

} // namespace

bool canReduceWidth(const vips::VImage& image, int width) {
    return image.format() == VIPS_FORMAT_UCHAR && (image.bands() == 1 || image.bands() == 3) &&
           CanNarrow(image.width(), width);
}

vips::VImage reduceWidth(const vips::VImage& image, int width) {
    VipsImage* in = image.get_image();
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    out->Xsize = width;
    // The output keeps its input alive until it closes.
    g_object_ref(in);
    vips_object_local(out, in);
    if (vips_image_generate(out, start, generate, stop, in, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

} // namespace vorla
