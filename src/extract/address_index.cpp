#include "address_index.h"

#include "picture_list.h"

#include <algorithm>
#include <functional>

namespace vorla {

namespace {

std::size_t hashOf(std::string_view address) {
    return std::hash<std::string_view>{}(address);
}

// The rows are in the order of their ids, so a row is found by bisection.
const PictureRow* rowWithId(const std::vector<PictureRow>& rows, RowId id) {
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const PictureRow& row, RowId wanted) { return row.id < wanted; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

} // namespace

bool AddressIndex::contains(const std::vector<PictureRow>& rows, std::string_view address) const {
    if (m_used == 0)
        return false;
    std::size_t hash = hashOf(address);
    for (std::size_t slot = home(hash); m_slots[slot].id != 0; slot = next(slot)) {
        if (m_slots[slot].hash != hash)
            continue;
        const PictureRow* row = rowWithId(rows, m_slots[slot].id);
        if (row && row->address == address)
            return true;
    }
    return false;
}

void AddressIndex::insert(std::string_view address, std::uint64_t id) {
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    place({hashOf(address), id});
    ++m_used;
}

void AddressIndex::erase(std::string_view address, std::uint64_t id) {
    if (m_used == 0)
        return;
    std::size_t hash = hashOf(address);
    std::size_t slot = home(hash);
    while (m_slots[slot].id != 0 && m_slots[slot].id != id)
        slot = next(slot);
    if (m_slots[slot].id == 0)
        return;
    // Backward-shift deletion: move up every later entry of the run that may sit in the freed slot.
    std::size_t hole = slot;
    for (std::size_t probe = next(hole); m_slots[probe].id != 0; probe = next(probe)) {
        std::size_t wanted = home(m_slots[probe].hash);
        bool canMove = hole <= probe ? (wanted <= hole || wanted > probe) : (wanted <= hole && wanted > probe);
        if (canMove) {
            m_slots[hole] = m_slots[probe];
            hole = probe;
        }
    }
    m_slots[hole] = Slot{};
    --m_used;
}

void AddressIndex::clear() {
    m_slots.clear();
    m_used = 0;
}

void AddressIndex::place(const Slot& entry) {
    std::size_t slot = home(entry.hash);
    while (m_slots[slot].id != 0)
        slot = next(slot);
    m_slots[slot] = entry;
}

void AddressIndex::grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    for (const Slot& entry : old) {
        if (entry.id != 0)
            place(entry);
    }
}

} // namespace vorla
