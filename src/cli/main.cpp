// vorla-cli: the command line over the same core as the window. Libraries first, then the stop signal, then the
// command; the reverse at the end.
#include "command_line.h"
#include "imaging.h"
#include "stop_request.h"

#include <curl/curl.h>

#include <cstdio>

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!vorla::initImaging(argv[0]))
        std::fprintf(stderr, "vorla-cli: libvips did not start\n");
    vorla::StopRequest::install();
    const int code = vorla::RunCommandLine(argc, argv);
    curl_global_cleanup();
    return code;
}
