// vorla-cli: the command line over the same core as the window. Libraries first, then the stop signal, then the
// command; the libraries stop once the command has ended (it runs every job on this thread).
#include "command_line.h"
#include "http_library.h"
#include "imaging.h"
#include "stop_request.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include <malloc.h>

int main(int argc, char** argv) {
    if (!vorla::initHttp()) {
        std::fprintf(stderr, "vorla-cli: libcurl did not start\n");
        return 1;
    }
    // Most runs decode no picture: the imaging library (a tenth of a short run's time to start) starts when a
    // conversion, or the size of a picture that is no JPEG, first needs it.
    vorla::initImagingOnFirstUse(argv[0]);
    // The window bounds the allocator to two arenas for its conversion; the picture workers of a batch would wait
    // for each other's allocations on them, so here each core may have one.
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    // The workers take and free much the same memory for every picture: handed back to the system at each free, it
    // would be fetched again for the next picture (a fifth of a batch's processor time). The conversion still hands
    // back what it freed once it has ended.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    vorla::StopRequest::install();
    const int code = vorla::RunCommandLine(argc, argv);
    vorla::shutdownImaging();
    vorla::shutdownHttp();
    return code;
}
