#pragma once

#include "temp_folder.h"

#include <vips/vips8>

#include <filesystem>
#include <string>

namespace vorla::test {

// Opaque RGB picture: red runs left to right, green top to bottom, blue constant.
vips::VImage gradient(int width, int height);
// The same gradient with an alpha band: the left half fully transparent, the right half opaque.
vips::VImage gradientWithHalfAlpha(int width, int height);
// Writes a picture in the format its name's extension selects.
void writePicture(const vips::VImage& image, const std::string& path);
// Writes a small text file.
void writeText(const std::string& path, const std::string& text);
// Decodes a written output for inspection.
vips::VImage readPicture(const std::string& path);

} // namespace vorla::test
