#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vorla {

// Memory shared by the pictures converted at the same time. Each picture takes its estimated peak before
// it decodes a single row and gives it back when done, so two large pictures wait for each other instead of
// doubling the peak.
class MemoryBudget {
public:
    explicit MemoryBudget(std::int64_t total) : m_total(total), m_free(total) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Waits until `bytes` are free and takes them. Returns false at once when they exceed the whole budget.
    bool take(std::int64_t bytes);
    void give(std::int64_t bytes);
    std::int64_t total() const { return m_total; }

private:
    const std::int64_t m_total;
    std::int64_t m_free;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

} // namespace vorla
