#pragma once

#include <string_view>

namespace vorla {

// Where a reply's body goes as it arrives.
class BodySink {
public:
    virtual ~BodySink() = default;
    // Takes the next piece of the body; false stops the transfer, which then fails.
    virtual bool write(std::string_view bytes) = 0;
    // Forgets what was written so far: another reply follows (after an interim 1xx one).
    virtual void restart() = 0;
};

} // namespace vorla
