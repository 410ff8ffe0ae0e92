#include "address_index.h"

#include "picture_list.h"

#include <algorithm>
#include <functional>

namespace vorla {

std::uint32_t AddressIndex::tagOf(std::string_view address) {
    std::size_t hash = std::hash<std::string_view>{}(address);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool AddressIndex::contains(const std::vector<PictureRow>& rows, std::string_view address, std::uint32_t tag) const {
    if (m_used == 0)
        return false;
    for (std::size_t slot = home(tag); m_slots[slot].row != 0; slot = next(slot)) {
        if (m_slots[slot].tag == tag && rows[m_slots[slot].row - 1].address == address)
            return true;
    }
    return false;
}

void AddressIndex::insert(std::uint32_t tag, std::size_t position) {
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    place({tag, static_cast<std::uint32_t>(position + 1)});
    ++m_used;
}

void AddressIndex::rebuild(const std::vector<PictureRow>& rows) {
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_used = 0;
    for (std::size_t position = 0; position < rows.size(); ++position)
        insert(tagOf(rows[position].address), position);
}

void AddressIndex::clear() {
    // The table grows again from its smallest size: a short list after a long one then probes a table that stays
    // in the processor's cache.
    m_slots = std::vector<Slot>();
    m_used = 0;
}

void AddressIndex::place(const Slot& entry) {
    std::size_t slot = home(entry.tag);
    while (m_slots[slot].row != 0)
        slot = next(slot);
    m_slots[slot] = entry;
}

void AddressIndex::grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    for (const Slot& entry : old) {
        if (entry.row != 0)
            place(entry);
    }
}

} // namespace vorla
