#pragma once

#include "address_index.h"
#include "picture_kind.h"
#include "port_closed.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorla {

// Stable identity of a row: never reused, so a job can tell a deleted row from the row now at its place.
using RowId = std::uint64_t;

// Status marks of the column "状态".
inline constexpr const char* kStatusPending = "-";
inline constexpr const char* kStatusSaved = "√";
inline constexpr const char* kStatusFailed = "×";
inline constexpr const char* kStatusVideo = "...";

// One row of the picture list.
struct PictureRow {
    RowId id = 0;
    std::string caption; // row count right after the row was added, as decimal text; never renumbered
    std::string address; // the picture address
    std::string status = kStatusPending;
    PictureKind kind = PictureKind::DescriptionPicture;
};

// The rows of the picture list as plain data. The window keeps one instance on its user-interface thread and
// shows it; tests use one directly as the in-memory list. Not thread-safe: jobs reach it only through a port.
class PictureList {
public:
    const std::vector<PictureRow>& rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }

    // True when no row has exactly this address (exact, case-sensitive, all rows).
    bool isAddressNew(const std::string& address) const;
    // Appends a row: caption = the new row count, status "-". Returns the new row's identity.
    RowId append(PictureKind kind, const std::string& address);
    // Duplicate test and append as one step. Returns true when a row was added.
    bool appendIfNew(PictureKind kind, const std::string& address);

    const PictureRow* find(RowId id) const;
    int indexOf(RowId id) const; // -1 when the row is gone
    bool setStatus(RowId id, const std::string& status);
    bool remove(RowId id);
    void clear();

private:
    RowId append(PictureKind kind, const std::string& address, std::uint32_t tag);

    std::vector<PictureRow> m_rows; // in the order of their ids; find() and indexOf() search them by id
    AddressIndex m_index;           // the duplicate test in constant time
    RowId m_nextId = 1;
};

// The picture list as a worker job sees it. The window hands each call to its user-interface thread and
// waits for it; a closed window throws PortClosed.
class PictureListPort {
public:
    virtual ~PictureListPort() = default;
    // Duplicate test plus append, one step. Returns true when a row was added.
    virtual bool appendIfNew(PictureKind kind, const std::string& address) = 0;
    virtual int rowCount() = 0;
};

// Appends a listed picture through the port; a row that cannot be added is left out and the listing goes on. A
// PortClosed (the window is gone) still ends the listing.
void AppendListedPicture(PictureListPort& list, PictureKind kind, const std::string& address);

// In-memory port over a PictureList, for tests and for callers already on the list's own thread.
class DirectPictureListPort : public PictureListPort {
public:
    explicit DirectPictureListPort(PictureList& list) : m_list(list) {}
    bool appendIfNew(PictureKind kind, const std::string& address) override {
        return m_list.appendIfNew(kind, address);
    }
    int rowCount() override { return m_list.count(); }

private:
    PictureList& m_list;
};

} // namespace vorla
