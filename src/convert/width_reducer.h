#pragma once

#include <vips/vips8>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorla {

// Narrows rows of 8-bit grey or RGB pixels with the same cubic (Catmull-Rom) filter, widened by the shrink, that the
// imaging library's own horizontal reduce uses, to the very samples of libswscale's bicubic filter, from libswscale's
// own weights, computed here on whole pixels without libswscale's split into 16-row passes. Usage: one filter per
// thread and size; narrow any rows in any order. Samples differ from the imaging library's by rounding only: one
// level on photographs, up to four on noise.
class WidthFilter {
public:
    // From sourceWidth to width columns of `bands` bands (1 or 3); std::bad_alloc when libswscale cannot make its
    // filter.
    WidthFilter(int sourceWidth, int width, int bands);
    ~WidthFilter();
    WidthFilter(const WidthFilter&) = delete;
    WidthFilter& operator=(const WidthFilter&) = delete;

    struct Weights; // libswscale's weights of one size

    // Narrows a row of sourceWidth pixels and writes its output columns [left, left + columns) to `to`, which points
    // at column `left`.
    void narrow(const std::uint8_t* from, std::uint8_t* to, int left, int columns);

private:
    template <int Bands> void narrowBands(const std::uint8_t* from, std::uint8_t* to, int left, int columns);

    int m_sourceWidth;
    int m_width;
    int m_bands;
    std::shared_ptr<const Weights> m_weights;
    std::vector<std::uint8_t> m_wide[3];   // one row of each band at the source width
    std::vector<std::uint8_t> m_narrow[3]; // the same row at the output width
};

// Whether WidthFilter takes a picture of this size: narrowed by a factor above 1 and at most 2 to at least 16 columns.
bool CanNarrow(int sourceWidth, int width);

// The same filter as a stage of the imaging library's pipeline: rows stream through untouched in number and order,
// so a sequential pipeline stays sequential. Only 8-bit pictures of one or three bands that CanNarrow qualify
// (canReduceWidth).
bool canReduceWidth(const vips::VImage& image, int width);
vips::VImage reduceWidth(const vips::VImage& image, int width);

} // namespace vorla
