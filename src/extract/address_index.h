#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorla {

struct PictureRow;

// The duplicate test of the picture list in constant time: an open-addressing table of (address tag, row position)
// over the list's rows. It keeps no copy of the addresses; a tag match is confirmed against the row itself.
// Several rows may share an address (rows appended without the test). Removing a row shifts the positions of the
// rows after it, so the list then rebuilds the table.
class AddressIndex {
public:
    // The hash the table files an address under; the list computes it once for the test and the insert.
    static std::uint32_t tagOf(std::string_view address);

    bool contains(const std::vector<PictureRow>& rows, std::string_view address, std::uint32_t tag) const;
    void insert(std::uint32_t tag, std::size_t position);
    void rebuild(const std::vector<PictureRow>& rows);
    void clear();

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t row = 0; // position + 1; 0: empty
    };
    std::size_t home(std::uint32_t tag) const { return tag & (m_slots.size() - 1); }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void place(const Slot& slot);
    void grow();

    std::vector<Slot> m_slots; // size is zero or a power of two, at most half full
    std::size_t m_used = 0;
};

} // namespace vorla
