#include "picture_list.h"

#include <algorithm>

namespace vorla {

bool PictureList::isAddressNew(const std::string& address) const {
    return !m_index.contains(m_rows, address, AddressIndex::tagOf(address));
}

RowId PictureList::append(PictureKind kind, const std::string& address) {
    return append(kind, address, AddressIndex::tagOf(address));
}

bool PictureList::appendIfNew(PictureKind kind, const std::string& address) {
    std::uint32_t tag = AddressIndex::tagOf(address);
    if (m_index.contains(m_rows, address, tag))
        return false;
    append(kind, address, tag);
    return true;
}

RowId PictureList::append(PictureKind kind, const std::string& address, std::uint32_t tag) {
    m_rows.push_back(
        {.id = m_nextId++, .caption = std::to_string(m_rows.size() + 1), .address = address, .kind = kind});
    m_index.insert(tag, m_rows.size() - 1);
    return m_rows.back().id;
}

// The rows stand in the order of their ids (new ids are larger, removing keeps the order): a binary search finds
// one in a few steps, so a pass that sets every row's status no longer searches the list once per row.
int PictureList::indexOf(RowId id) const {
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                               [](const PictureRow& row, RowId wanted) { return row.id < wanted; });
    return it == m_rows.end() || it->id != id ? -1 : static_cast<int>(it - m_rows.begin());
}

const PictureRow* PictureList::find(RowId id) const {
    int index = indexOf(id);
    return index < 0 ? nullptr : &m_rows[static_cast<std::size_t>(index)];
}

bool PictureList::setStatus(RowId id, const std::string& status) {
    int index = indexOf(id);
    if (index < 0)
        return false;
    m_rows[static_cast<std::size_t>(index)].status = status;
    return true;
}

bool PictureList::remove(RowId id) {
    int index = indexOf(id);
    if (index < 0)
        return false;
    m_rows.erase(m_rows.begin() + index);
    m_index.rebuild(m_rows);
    return true;
}

void PictureList::clear() {
    m_rows.clear();
    m_index.clear();
}

void AppendListedPicture(PictureListPort& list, PictureKind kind, const std::string& address) {
    try {
        list.appendIfNew(kind, address);
    } catch (const PortClosed&) {
        throw;
    } catch (...) {
        // A row that cannot be added is left out; the listing goes on.
    }
}

} // namespace vorla
