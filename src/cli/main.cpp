// vorla-cli: the command line over the same core as the window. Libraries first, then the stop signal, then the
// command; the libraries stop once the command has ended (it runs every job on this thread).
#include "command_line.h"
#include "http_library.h"
#include "imaging.h"
#include "stop_request.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (!vorla::initHttp()) {
        std::fprintf(stderr, "vorla-cli: libcurl did not start\n");
        return 1;
    }
    if (!vorla::initImaging(argv[0]))
        std::fprintf(stderr, "vorla-cli: libvips did not start\n");
    vorla::StopRequest::install();
    const int code = vorla::RunCommandLine(argc, argv);
    vorla::shutdownImaging();
    vorla::shutdownHttp();
    return code;
}
