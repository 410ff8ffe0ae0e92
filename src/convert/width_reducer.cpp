#include "width_reducer.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorla {

namespace {

// Rows narrowed per call. Heights stay as they are, so libswscale's vertical pass copies each row alone and the
// rows of one call never mix: any count gives the same result.
constexpr int kChunkRows = 16;

// One worker thread's state: its view of the input, its filter and the band planes of one chunk of rows.
struct Sequence {
    VipsRegion* input = nullptr;
    SwsContext* filter = nullptr;
    std::vector<std::uint8_t> wide[3];   // kChunkRows rows of each band at the input width
    std::vector<std::uint8_t> narrow[3]; // the same rows at the output width
};

int stop(void* state, void*, void*) {
    auto* sequence = static_cast<Sequence*>(state);
    VIPS_UNREF(sequence->input);
    sws_freeContext(sequence->filter);
    delete sequence;
    return 0;
}

void* start(VipsImage* out, void* inputImage, void*) {
    auto* in = static_cast<VipsImage*>(inputImage);
    auto* sequence = new Sequence;
    sequence->input = vips_region_new(in);
    // B = 0, C = 0.5: the Catmull-Rom cubic of the imaging library's cubic kernel. libswscale widens it by the
    // shrink factor as the library does, and samples at pixel centres as the library does.
    const double cubic[2] = {0.0, 0.5};
    sequence->filter = sws_getContext(in->Xsize, kChunkRows, AV_PIX_FMT_GRAY8, out->Xsize, kChunkRows, AV_PIX_FMT_GRAY8,
                                      SWS_BICUBIC, nullptr, nullptr, cubic);
    if (!sequence->input || !sequence->filter) {
        vips_error("reduceWidth", "cannot make the filter");
        stop(sequence, nullptr, nullptr);
        return nullptr;
    }
    for (int band = 0; band < in->Bands; ++band) {
        sequence->wide[band].assign(static_cast<std::size_t>(in->Xsize) * kChunkRows, 0);
        sequence->narrow[band].assign(static_cast<std::size_t>(out->Xsize) * kChunkRows, 0);
    }
    return sequence;
}

// Narrows rows [top, top + rows) of `out`'s valid area from the prepared input rows: the bands are split into
// planes in one pass, each plane is filtered, and the planes are joined again in one pass.
template <int Bands> void narrowChunk(Sequence& sequence, VipsRegion* out, int top, int rows) {
    const int inWidth = sequence.input->im->Xsize;
    const int outWidth = out->im->Xsize;
    const VipsRect& area = out->valid;
    std::uint8_t* wide[Bands];
    std::uint8_t* narrow[Bands];
    for (int band = 0; band < Bands; ++band) {
        wide[band] = sequence.wide[band].data();
        narrow[band] = sequence.narrow[band].data();
    }
    for (int row = 0; row < rows; ++row) {
        const auto* from = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(sequence.input, 0, top + row));
        const std::size_t start = static_cast<std::size_t>(row) * inWidth;
        for (int x = 0; x < inWidth; ++x) {
            for (int band = 0; band < Bands; ++band) {
                wide[band][start + x] = from[x * Bands + band];
            }
        }
    }
    for (int band = 0; band < Bands; ++band) {
        const std::uint8_t* const planesIn[4] = {wide[band], nullptr, nullptr, nullptr};
        const int stridesIn[4] = {inWidth, 0, 0, 0};
        std::uint8_t* const planesOut[4] = {narrow[band], nullptr, nullptr, nullptr};
        const int stridesOut[4] = {outWidth, 0, 0, 0};
        sws_scale(sequence.filter, planesIn, stridesIn, 0, kChunkRows, planesOut, stridesOut);
    }
    for (int row = 0; row < rows; ++row) {
        auto* to = reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(out, area.left, top + row));
        const std::size_t start = static_cast<std::size_t>(row) * outWidth + area.left;
        for (int x = 0; x < area.width; ++x) {
            for (int band = 0; band < Bands; ++band) {
                to[x * Bands + band] = narrow[band][start + x];
            }
        }
    }
}

int generate(VipsRegion* out, void* state, void*, void*, gboolean*) {
    auto& sequence = *static_cast<Sequence*>(state);
    const VipsRect& area = out->valid;
    VipsRect rows{0, area.top, sequence.input->im->Xsize, area.height};
    if (vips_region_prepare(sequence.input, &rows)) {
        return -1;
    }
    for (int top = area.top; top < VIPS_RECT_BOTTOM(&area); top += kChunkRows) {
        const int count = std::min(kChunkRows, VIPS_RECT_BOTTOM(&area) - top);
        if (out->im->Bands == 1) {
            narrowChunk<1>(sequence, out, top, count);
        } else {
            narrowChunk<3>(sequence, out, top, count);
        }
    }
    return 0;
}

} // namespace

bool canReduceWidth(const vips::VImage& image, int width) {
    // libswscale's vector code wants a few pixels a row; the narrowest phone widths are far above this.
    constexpr int kNarrowest = 16;
    return image.format() == VIPS_FORMAT_UCHAR && (image.bands() == 1 || image.bands() == 3) && width >= kNarrowest &&
           image.width() > width && image.width() <= 2 * width;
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
