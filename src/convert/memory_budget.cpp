#include "memory_budget.h"

namespace vorla {

bool MemoryBudget::take(std::int64_t bytes) {
    if (bytes > m_total) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [&] { return m_free >= bytes; });
    m_free -= bytes;
    return true;
}

void MemoryBudget::give(std::int64_t bytes) {
    {
        const std::lock_guard lock(m_mutex);
        m_free += bytes;
    }
    m_freed.notify_all();
}

} // namespace vorla
