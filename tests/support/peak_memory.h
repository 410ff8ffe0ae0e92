#pragma once

#include <fstream>
#include <string>

namespace vorla::test {

// The process's peak resident memory in KiB since the last ResetPeakMemory(); -1 when the system does not say.
inline long PeakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

// Starts a new peak at the memory in use now; false when the system cannot, or when the address sanitizer's
// allocator (which holds freed memory back and pads every block) would make any peak meaningless.
inline bool ResetPeakMemory() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
#endif
}

} // namespace vorla::test
