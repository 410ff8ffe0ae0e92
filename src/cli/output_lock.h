#pragma once

#include <string>

namespace vorla {

// The lock one `get` run holds on its output folder for its whole time, so that two runs never write the same
// product folders and manifests: an exclusive flock on the folder itself, released when the process ends in any
// way; nothing is left in the folder. A folder that cannot be written is found here too, before any page is
// fetched.
class OutputLock {
public:
    enum class State { Held, Busy, Unwritable };

    explicit OutputLock(const std::string& folder);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    State state() const { return m_state; }
    // The system's error number when Unwritable.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    State m_state = State::Unwritable;
    int m_error = 0;
};

} // namespace vorla
