#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vorla {

// Rows of 8-bit pixels, grey (one band) or RGB (three bands), `stride` bytes from the start of one row to the next.
struct JpegPixels {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    int bands = 3;
};

// How a JPEG file is written. It is always baseline, with libjpeg's tables scaled to the quality.
struct JpegStyle {
    int quality = 75;        // 1 to 100
    bool fullChroma = false; // an RGB picture's colour kept at full resolution; otherwise halved both ways
    bool jfifHeader = true;  // the JFIF marker libjpeg writes by default
};

// The JPEG file of the pixels, encoded by libjpeg on the calling thread; nothing when libjpeg refuses them (no
// pixels, a band count other than 1 or 3, a quality outside 1 to 100).
std::optional<std::string> EncodeJpeg(const JpegPixels& pixels, const JpegStyle& style);

} // namespace vorla
