#include "picture_part_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vorla {

// File names of downloads start with a digit, so a leading "." keeps the part name apart from them.
PicturePartFile::PicturePartFile(const std::string& folder, const std::string& name)
    : m_folder(folder), m_target(folder + "/" + name), m_part(folder + "/." + name + ".part") {}

PicturePartFile::~PicturePartFile() {
    discard();
}

bool PicturePartFile::open() {
    discard();
    // O_EXCL refuses whatever is still under the name, so the bytes only ever go into a fresh file in the folder.
    // A leftover of an earlier run (rare) is removed and the file made again.
    const auto create = [this] { return ::open(m_part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); };
    m_fd = create();
    if (m_fd < 0 && errno == EEXIST) {
        ::unlink(m_part.c_str());
        m_fd = create();
    }
    m_failed = m_fd < 0;
    m_errno = m_failed ? errno : 0;
    m_size = 0;
    m_head.clear();
    return !m_failed;
}

bool PicturePartFile::write(std::string_view bytes) {
    if (m_head.size() < kHeadSize)
        m_head.append(bytes.substr(0, kHeadSize - m_head.size()));
    while (!m_failed && !bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_errno = written < 0 ? errno : ENOSPC;
            m_failed = true;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        m_size += static_cast<std::size_t>(written);
    }
    return !m_failed;
}

void PicturePartFile::restart() {
    // Every reply starts with one; a file nothing was written to is already empty.
    if (m_fd >= 0 && m_size > 0 && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0))
        m_failed = true;
    m_size = 0;
    m_head.clear();
}

bool PicturePartFile::commit(const std::string& name) {
    if (!name.empty())
        m_target = m_folder + "/" + name;
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (closed && std::rename(m_part.c_str(), m_target.c_str()) == 0)
        return true;
    m_errno = errno;
    ::unlink(m_part.c_str());
    return false;
}

void PicturePartFile::discard() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_part.c_str());
}

std::string FileFailureText(int error) {
    return "the file could not be written: " + std::generic_category().message(error);
}

void SavePart(PicturePartFile& part, const std::function<std::string(std::string_view head)>& checkContent,
              const std::function<std::string(std::string_view head)>& fileNameOf, RowOutcome& outcome) {
    if (part.size() == 0) {
        outcome.failure = "empty reply";
        return;
    }
    if (std::string problem = checkContent ? checkContent(part.head()) : std::string(); !problem.empty()) {
        outcome.failure = std::move(problem);
        outcome.refusedContent = true;
        return;
    }
    const std::string fileName = fileNameOf(part.head());
    if (!part.commit(fileName)) {
        outcome.failure = FileFailureText(part.error());
        outcome.writeError = part.error();
        return;
    }
    outcome.saved = true;
    outcome.fileName = fileName;
    outcome.size = part.size();
    outcome.head = part.head();
}

} // namespace vorla
