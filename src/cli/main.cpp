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
    if (!vorla::initImaging(argv[0]))
        std::fprintf(stderr, "vorla-cli: libvips did not start\n");
    // The imaging library's start bounds the allocator to two arenas (for the window's conversion); the picture
    // workers of a batch would wait for each other's allocations on them, so here each core may have one.
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    vorla::StopRequest::install();
    const int code = vorla::RunCommandLine(argc, argv);
    vorla::shutdownImaging();
    vorla::shutdownHttp();
    return code;
}
