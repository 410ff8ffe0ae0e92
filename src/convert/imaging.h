#pragma once

namespace vorla {

// Starts the imaging library once per process, before any thread uses it: the program's main, the test
// environment and the benchmarks all start it here. Returns false when it cannot start. Operation caching is
// switched off: a picture file that changes between two conversions must be read afresh. The allocator's arenas
// are bounded here too, before any thread starts, so that everything run in this process sees the same setting.
// A pipeline runs on one thread of the library's besides its caller: the conversion's workers, one picture each,
// keep the cores busy.
bool initImaging(const char* programPath);

// For a program that needs the library only for some of its work (the command line): keeps the program's path,
// and the library starts when first needed (ensureImaging), on whichever thread needs it, one at a time.
void initImagingOnFirstUse(const char* programPath);
// True once the library runs: at once after initImaging; after initImagingOnFirstUse, it is started here.
bool ensureImaging();

// Hands the memory that the allocator holds free back to the system: called when a conversion job ends, so that what
// its largest pictures needed does not stay with the process. (After every picture it costs a tenth more processor
// time, in fresh pages for the next picture, for a few MB less at the peak.)
void ReturnFreedMemory();

// Stops the imaging library once the last job that used it has ended.
void shutdownImaging();

// Frees the imaging library's per-thread state when a worker thread that used it ends.
class ImagingThreadGuard {
public:
    ImagingThreadGuard() = default;
    ~ImagingThreadGuard();
    ImagingThreadGuard(const ImagingThreadGuard&) = delete;
    ImagingThreadGuard& operator=(const ImagingThreadGuard&) = delete;
};

} // namespace vorla
