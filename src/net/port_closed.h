#pragma once

#include <stdexcept>

namespace vorla {

// Thrown by a port whose front end is gone: the job that called it ends at its own boundary.
class PortClosed : public std::runtime_error {
public:
    PortClosed() : std::runtime_error("window gone") {}
};

} // namespace vorla
