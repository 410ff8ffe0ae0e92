#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace vorla {

// What a picture looks like, small enough to compare many: its content with plain borders trimmed off, as 16 × 16
// grey values of normalised contrast, and the trimmed content's aspect ratio.
struct PictureSignature {
    static constexpr int kSide = 16;
    std::array<std::uint8_t, kSide * kSide> grey{};
    double aspect = 0; // width / height of the trimmed content; 0: no signature
};

// The signature of a picture (a thumbnail is enough). A picture of one colour only has none.
PictureSignature SignatureOf(const QImage& picture);

// Whether two signatures show the same picture: the same photo at another size, in another format, or with a plain
// border added.
bool LookTheSame(const PictureSignature& a, const PictureSignature& b);

// Groups of pictures that look the same: for each signature, the number of its group (0, 1, …, in the order of each
// group's first member), or -1 when it looks like no other.
std::vector<int> GroupSimilar(const std::vector<PictureSignature>& signatures);

} // namespace vorla
