#pragma once

#include "memory_budget.h"
#include "phone_panel.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorla {

// Encoder of the phone pictures.
enum class PhoneFormat { Jpeg, Tiff, Gif, Png };

// Job-wide values of every output: where it goes, under which extension, and how it is encoded.
struct PhoneOutput {
    std::string folder;    // UTF-8 path of the output folder
    std::string extension; // appended to every output name, e.g. ".jpg"
    PhoneFormat format = PhoneFormat::Jpeg;
    int quality = kPhoneDefaultQuality; // JPEG quality, 0 to 100
    // Strips end at a blank row near the maximum height where there is one (PhoneStripEnd), so that no strip cuts
    // through a line of text; off, every strip but the last is exactly the maximum height.
    bool cutAtBlank = false;
};

// Why one picture could not be converted. Strips written before the failure stay.
class PhoneConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An output that could not be written (full disk, read-only folder, ...); what() gives the reason. Nothing of
// that output is left under its name.
class PhoneWriteError : public PhoneConversionError {
public:
    using PhoneConversionError::PhoneConversionError;
};

// The memory the pictures being converted may take together. A picture's estimated peak (decoder buffers, the
// scaled picture, its copy for strips) above it fails like a canvas that cannot be made, so a picture bomb
// costs one skipped file.
inline constexpr std::int64_t kPhonePictureMemoryLimit = std::int64_t{1} << 30;

// Height of a source H0 tall and W0 wide scaled to `width`: the ratio width / W0 and then H0 times it, each
// rounded to extended precision, truncated toward zero. Kept in this one function for other platforms.
std::int64_t PhoneScaledHeight(std::int64_t sourceWidth, std::int64_t sourceHeight, std::int64_t width);

// Rows whose every sample is within this many levels of the row's first pixel are blank.
inline constexpr int kBlankRowTolerance = 12;

// Where the strip that starts at row `top` of a scaled picture `height` rows tall ends (one past its last row), with
// strips at most `maxHeight` rows. Cut at the maximum height unless that leaves a line of text crossed: then at the
// boundary nearest to the maximum height, within its last tenth, that has a blank row on one side; with no blank
// row there, at the maximum height. isBlank(y) tells whether row y is blank.
template <typename IsBlank> int PhoneStripEnd(int top, int maxHeight, int height, IsBlank isBlank) {
    const int end = top + maxHeight;
    if (end >= height) {
        return height;
    }
    for (int cut = end; cut > end - maxHeight / 10; --cut) {
        if (isBlank(cut) || isBlank(cut - 1)) {
            return cut;
        }
    }
    return end;
}

// The file name without its folder and without its extension (from the last "." of the name).
std::string FileBaseName(std::string_view path);

// Turns one source picture into its phone version: scaled to `width`, cut into strips of `maxHeight` rows when
// taller, and written as "Phone_" + base name [+ "-" + strip number] + extension into the output folder.
// Each output is written under a temporary name in the output folder and renamed into place once whole.
// The picture's estimated peak memory is taken from `budget` before decoding and given back at the end.
// A source one pixel tall writes nothing. A failed write throws PhoneWriteError, any other failure
// PhoneConversionError.
void ConvertPhonePicture(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output,
                         MemoryBudget& budget);
// The same with a budget of kPhonePictureMemoryLimit for this picture alone.
void ConvertPhonePicture(const std::string& sourcePath, int width, int maxHeight, const PhoneOutput& output);

} // namespace vorla
