#include "width_reducer.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <new>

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

const bool kHasShuffles = __builtin_cpu_supports("ssse3");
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

WidthFilter::WidthFilter(int sourceWidth, int width, int bands)
    : m_sourceWidth(sourceWidth), m_width(width), m_bands(bands) {
    // B = 0, C = 0.5: the Catmull-Rom cubic of the imaging library's cubic kernel. libswscale widens it by the
    // shrink factor as the library does, and samples at pixel centres as the library does. Heights stay as they
    // are, so libswscale's vertical pass copies each row alone and the rows of one call never mix.
    const double cubic[2] = {0.0, 0.5};
    m_filter = sws_getContext(sourceWidth, kRows, AV_PIX_FMT_GRAY8, width, kRows, AV_PIX_FMT_GRAY8, SWS_BICUBIC,
                              nullptr, nullptr, cubic);
    if (!m_filter) {
        throw std::bad_alloc();
    }
    for (int band = 0; band < bands; ++band) {
        m_wide[band].assign(static_cast<std::size_t>(sourceWidth) * kRows, 0);
        m_narrow[band].assign(static_cast<std::size_t>(width) * kRows, 0);
    }
}

WidthFilter::~WidthFilter() {
    sws_freeContext(m_filter);
}

// The bands are split into planes in one pass, each plane is filtered, and the planes are joined again in one pass.
template <int Bands>
void WidthFilter::narrowBands(const std::uint8_t* const* from, std::uint8_t* const* to, int rows, int left,
                              int columns) {
    std::uint8_t* wide[Bands];
    std::uint8_t* narrow[Bands];
    for (int band = 0; band < Bands; ++band) {
        wide[band] = m_wide[band].data();
        narrow[band] = m_narrow[band].data();
    }
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* planes[Bands];
        for (int band = 0; band < Bands; ++band) {
            planes[band] = wide[band] + static_cast<std::size_t>(row) * m_sourceWidth;
        }
        splitRow<Bands>(from[row], planes, m_sourceWidth);
    }
    for (int band = 0; band < Bands; ++band) {
        const std::uint8_t* const planesIn[4] = {wide[band], nullptr, nullptr, nullptr};
        const int stridesIn[4] = {m_sourceWidth, 0, 0, 0};
        std::uint8_t* const planesOut[4] = {narrow[band], nullptr, nullptr, nullptr};
        const int stridesOut[4] = {m_width, 0, 0, 0};
        sws_scale(m_filter, planesIn, stridesIn, 0, kRows, planesOut, stridesOut);
    }
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* planes[Bands];
        for (int band = 0; band < Bands; ++band) {
            planes[band] = narrow[band] + static_cast<std::size_t>(row) * m_width + left;
        }
        joinRow<Bands>(planes, to[row], columns);
    }
}

void WidthFilter::narrow(const std::uint8_t* const* from, std::uint8_t* const* to, int rows, int left, int columns) {
    if (m_bands == 1) {
        narrowBands<1>(from, to, rows, left, columns);
    } else {
        narrowBands<3>(from, to, rows, left, columns);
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
    for (int top = area.top; top < VIPS_RECT_BOTTOM(&area); top += WidthFilter::kRows) {
        const int count = std::min(WidthFilter::kRows, VIPS_RECT_BOTTOM(&area) - top);
        const std::uint8_t* from[WidthFilter::kRows];
        std::uint8_t* to[WidthFilter::kRows];
        for (int row = 0; row < count; ++row) {
            from[row] = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(sequence.input, 0, top + row));
            to[row] = reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(out, area.left, top + row));
        }
        sequence.filter->narrow(from, to, count, area.left, area.width);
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
