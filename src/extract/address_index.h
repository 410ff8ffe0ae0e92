#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorla {

struct PictureRow;

// The duplicate test of the picture list in constant time: an open-addressing table of (address hash, row id)
// over the list's rows, which stay in the order of their ids. It keeps no copy of the addresses; a hash match is
// confirmed against the row itself. Several rows may share an address (rows appended without the test).
class AddressIndex {
public:
    bool contains(const std::vector<PictureRow>& rows, std::string_view address) const;
    void insert(std::string_view address, std::uint64_t id);
    void erase(std::string_view address, std::uint64_t id);
    void clear();

private:
    struct Slot {
        std::size_t hash = 0;
        std::uint64_t id = 0; // 0: empty
    };
    std::size_t home(std::size_t hash) const { return hash & (m_slots.size() - 1); }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void place(const Slot& slot);
    void grow();

    std::vector<Slot> m_slots; // size is zero or a power of two, at most half full
    std::size_t m_used = 0;
};

} // namespace vorla
