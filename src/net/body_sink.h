#pragma once

#include <cstddef>
#include <string_view>

namespace vorla {

// Where a reply's body goes as it arrives.
class BodySink {
public:
    virtual ~BodySink() = default;
    // Takes the next piece of the body; false stops the transfer, which then fails.
    virtual bool write(std::string_view bytes) = 0;
    // The reply says its body has this many bytes (no more than the client's limit), just before the first piece
    // arrives. A hint to make room: the body that follows may still be shorter or longer.
    virtual void expect(std::size_t bytes) { (void)bytes; }
    // Forgets what was written so far: another reply follows (after an interim 1xx one).
    virtual void restart() = 0;
};

} // namespace vorla
