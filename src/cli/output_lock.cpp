#include "output_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorla {

namespace {

// Whether a file can be made in the folder: a nameless one, made and gone at once.
bool writable(int folder) {
    const int probe = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe >= 0) {
        ::close(probe);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    return ::faccessat(folder, ".", W_OK, AT_EACCESS) == 0; // a file system without nameless files
}

} // namespace

OutputLock::OutputLock(const std::string& folder) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (!writable(m_fd)) {
        m_error = errno;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Held;
        return;
    }
    m_error = errno;
    m_state = m_error == EWOULDBLOCK ? State::Busy : State::Unwritable;
}

OutputLock::~OutputLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vorla
