#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

// Shrinks a picture's height with the cubic (Catmull-Rom) filter widened by the shrink, to the very samples of the
// imaging library's vertical reduce of 8-bit pictures: its sample positions (pixel centres, the rows lost to rounding
// shared between top and bottom, edges repeated), its masks quantised to 1/64 and its sums in 16-bit saturating
// arithmetic. Rows are made one at a time from the source rows they read, so a decoder that gives rows in order
// feeds it through a small ring of rows. Usage: for each output row y, gather the rows sourceRow(y, 0 .. taps() - 1)
// and call reduce.
class HeightReducer {
public:
    // A shrink from sourceHeight to height rows, above 1 and below 4; std::invalid_argument above.
    HeightReducer(int sourceHeight, int height);

    // Rows the reduce makes: the library's rounding of the shrunk height, which may differ from the height asked
    // for by a row.
    int height() const { return static_cast<int>(m_first.size()); }
    int taps() const { return m_taps; }
    // The source row that tap `tap` of output row y reads, within the picture.
    int sourceRow(int y, int tap) const;

    // Output row y from its source rows (rows[tap] holds sourceRow(y, tap)), `samples` bytes each.
    void reduce(int y, const std::uint8_t* const* rows, std::uint8_t* out, std::size_t samples) const;

private:
    int m_sourceHeight;
    int m_taps;
    std::vector<int> m_first;              // per output row: its first tap's row, before clamping
    std::vector<int> m_phase;              // per output row: its mask
    std::vector<std::vector<int>> m_masks; // per phase: the coefficients in 1/64
};

} // namespace vorla
