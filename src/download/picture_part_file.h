#pragma once

#include "body_sink.h"
#include "download_port.h"

#include <functional>
#include <string>
#include <string_view>

namespace vorla {

// A picture being written: the bytes go to ".<name>.part" in the folder as they arrive and become folder/name
// only through commit(), so an interrupted or failed picture never sits under its final name. A part file that
// is not committed is removed when the object goes.
// Usage: PicturePartFile part(folder, name); if (part.open()) { part.write(...); ...; part.commit(); }
class PicturePartFile : public BodySink {
public:
    PicturePartFile(const std::string& folder, const std::string& name);
    ~PicturePartFile() override;
    PicturePartFile(const PicturePartFile&) = delete;
    PicturePartFile& operator=(const PicturePartFile&) = delete;

    // Creates the part file anew; whatever sat under its name, a link included, is replaced, never written through.
    bool open();
    bool write(std::string_view bytes) override;
    void restart() override;
    std::size_t size() const { return m_size; }
    // The first bytes written (at most kHeadSize), for telling the picture's format and size.
    std::string_view head() const { return m_head; }
    // Closes the part file and renames it to the final name (name, when given, in place of the one it was made
    // with); false (and the part file gone) when anything failed.
    bool commit(const std::string& name = {});

    // The system's error number of the last failed open, write or rename; 0 when none failed.
    int error() const { return m_errno; }

    static constexpr std::size_t kHeadSize = 256 * 1024;

private:
    void discard();

    std::string m_folder;
    std::string m_target;
    std::string m_head;
    std::string m_part;
    int m_fd = -1;
    std::size_t m_size = 0;
    bool m_failed = false;
    int m_errno = 0;
};

// A part file whose reply has arrived whole, ended as its row's outcome: an empty reply, bytes the content check
// refuses (it gives why; no check: every byte is kept), a file that cannot be put in place, or the picture saved
// under the name `fileNameOf` gives for its first bytes.
void SavePart(PicturePartFile& part, const std::function<std::string(std::string_view head)>& checkContent,
              const std::function<std::string(std::string_view head)>& fileNameOf, RowOutcome& outcome);

// "the file could not be written: " and the system's reason for this error number.
std::string FileFailureText(int error);

} // namespace vorla
