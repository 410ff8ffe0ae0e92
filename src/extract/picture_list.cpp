#include "picture_list.h"

#include <algorithm>

namespace vorla {

bool PictureList::isAddressNew(const std::string& address) const {
    return !m_index.contains(m_rows, address);
}

RowId PictureList::append(PictureKind kind, const std::string& address) {
    PictureRow row;
    row.id = m_nextId++;
    row.caption = std::to_string(m_rows.size() + 1);
    row.address = address;
    row.kind = kind;
    m_rows.push_back(std::move(row));
    m_index.insert(address, m_rows.back().id);
    return m_rows.back().id;
}

bool PictureList::appendIfNew(PictureKind kind, const std::string& address) {
    if (!isAddressNew(address))
        return false;
    append(kind, address);
    return true;
}

int PictureList::indexOf(RowId id) const {
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [id](const PictureRow& row) { return row.id == id; });
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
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
    m_index.erase(m_rows[static_cast<std::size_t>(index)].address, id);
    m_rows.erase(m_rows.begin() + index);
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
