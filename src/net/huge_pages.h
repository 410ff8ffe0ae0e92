#pragma once

#include <cstddef>

namespace vorla {

// A buffer of many megabytes that is filled once (a reply, a decoded page, a parser's tape) is fresh memory, and
// fresh memory costs a page fault per 4 KiB; on a virtual machine the faults can cost more than the filling.
// Asking for transparent huge pages makes that one fault per 2 MiB wherever the system allows it (its "madvise"
// setting, the usual default). Smaller buffers come from memory the allocator reuses and are left alone.
inline constexpr std::size_t kHugePageAdviceBytes = 8 * 1024 * 1024;

// Advises the whole 2 MiB stretches inside the buffer; does nothing below kHugePageAdviceBytes or where the
// system has no such advice. Never changes the buffer's contents.
void AdviseHugePages(const void* data, std::size_t bytes);

} // namespace vorla
