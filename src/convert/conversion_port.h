#pragma once

#include "port_closed.h"

#include <string>

namespace vorla {

// The front end as the conversion job sees it while it runs. Both calls are handed over without waiting, in the
// order the job makes them. Once the window is gone, pictureStarted throws PortClosed, so the job starts no further
// picture and ends once those in hand are written. How the job ended is its return value (ConversionResult).
class ConversionPort {
public:
    virtual ~ConversionPort() = default;
    // The conversion of the picture at this path begins.
    virtual void pictureStarted(const std::string& path) = 0;
    // The outputs of the picture at this path could not be written: why, as the system says.
    virtual void pictureNotWritten(const std::string& path, const std::string& why) = 0;
    // How far the job is: `done` of the `total` files of the input tree are behind it (handed to a worker or
    // passed over); 0 before the first.
    virtual void progressed(int /*done*/, int /*total*/) {}
};

// How a conversion ended: converted, refused for a wrong width or height, stopped before its last picture (a
// stop that was asked for, or the window gone), or ended by an unexpected failure; with its counts. Files passed over
// or not converted are skipped, and among those are the pictures whose outputs could not be written.
struct ConversionResult {
    enum class Ending { Converted, WrongSize, Stopped, Failed };
    Ending ending = Ending::Converted;
    std::string outputFolder = {};
    int converted = 0;
    int skipped = 0;
    int failedWrites = 0;
};

} // namespace vorla
