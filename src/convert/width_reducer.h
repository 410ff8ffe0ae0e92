#pragma once

#include <vips/vips8>

namespace vorla {

// Narrows a picture to `width` columns with the same cubic (Catmull-Rom) filter, widened by the shrink, that the
// imaging library's own horizontal reduce uses, but through libswscale's vectorised filter, which costs a
// fraction of the library's scalar one. Rows stream through untouched in number and order, so a sequential
// pipeline stays sequential. Only 8-bit pictures of one or three bands narrowed by a factor above 1 and at
// most 2 qualify (canReduceWidth). Samples differ from the library's by rounding only: one level on
// photographs, up to four on noise.
bool canReduceWidth(const vips::VImage& image, int width);
vips::VImage reduceWidth(const vips::VImage& image, int width);

} // namespace vorla
