// Times the download job against the curl command line fetching the same pictures one after the other in one
// process (one connection, output to files), both from the local HTTPS test server; and reports the job's peak
// memory, which must not grow with the number of rows.
//   download_bench ratio <pictures>    best of three runs of each, and their ratio
//   download_bench memory <pictures>   one run of the job, then the process's peak resident memory
#include "download_pictures.h"
#include "http_library.h"
#include "http_picture_fetcher.h"
#include "test_server.h"
#include "test_transport.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

const char* const kHost = "img.alicdn.com";
constexpr std::size_t kPictureBytes = 60 * 1024;

// A window that keeps every row and shows nothing.
class QuietPort : public DownloadPort {
public:
    bool rowExists(RowId) override { return true; }
    bool setRowStatus(RowId, const std::string&) override { return true; }
    void pictureStarted(const PictureRow&) override {}
};

std::string address(int n) {
    return "https://" + std::string(kHost) + "/imgextra/" + std::to_string(n) + ".jpg";
}

// One picture body of random bytes shared by every path, so that the server's memory does not grow with the count.
void servePictures(TestServer& server, int count) {
    auto body = std::make_shared<std::string>(kPictureBytes, '\0');
    std::mt19937 random(7);
    std::generate(body->begin(), body->end(), [&] { return static_cast<char>(random()); });
    for (int n = 1; n <= count; ++n) {
        server.handle("/imgextra/" + std::to_string(n) + ".jpg", [body](const RecordedRequest&) {
            return TestServer::Reply{200, *body, "image/jpeg", {}};
        });
    }
}

fs::path freshFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / ("vorla-download-bench-" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Every picture must have arrived whole, or the time means nothing.
void checkFolder(const fs::path& folder, int count) {
    int whole = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        whole += entry.is_regular_file() && entry.file_size() == kPictureBytes ? 1 : 0;
    if (whole != count)
        throw std::runtime_error(folder.string() + ": " + std::to_string(whole) + " of " + std::to_string(count) +
                                 " pictures arrived");
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double runJob(const TransportTemplate& transport, int count) {
    DownloadRequest request{freshFolder("job").string(), {}};
    for (int n = 1; n <= count; ++n)
        request.rows.push_back(
            {static_cast<RowId>(n), std::to_string(n), address(n), kStatusPending, PictureKind::DescriptionPicture});
    QuietPort port;
    const auto start = std::chrono::steady_clock::now();
    DownloadPictures(request, port, HttpPictureFetcher::factory(transport));
    const double seconds = secondsSince(start);
    checkFolder(request.folder, count);
    return seconds;
}

// The reference: one curl process, every address with its own output file, one connection.
double runCurl(const TestServer& server, int count) {
    const fs::path folder = freshFolder("curl");
    const fs::path config = folder.parent_path() / "curl.config";
    std::ofstream out(config);
    for (int n = 1; n <= count; ++n)
        out << "url = \"" << address(n) << "\"\noutput = \"" << (folder / (std::to_string(n) + ".jpg")).string()
            << "\"\n";
    out.close();
    const std::string command = "curl --silent --show-error --fail --config '" + config.string() + "' --connect-to " +
                                kHost + ":443:127.0.0.1:" + std::to_string(server.port()) + " --cacert '" +
                                testCaFile() + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("curl failed: " + command);
    const double seconds = secondsSince(start);
    checkFolder(folder, count);
    return seconds;
}

long residentKiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Prints the job's peak memory. The server runs in a child process, so that its memory and its log of requests
// (which grows with the count) are not counted.
void measureMemory(int count) {
    int toParent[2];
    int toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]); // so that the read below ends when the parent closes its end
        {
            TestServer server(TestServer::Scheme::Https);
            servePictures(server, count);
            const int port = server.port();
            char done = 0;
            if (::write(toParent[1], &port, sizeof port) == sizeof port) [[maybe_unused]]
                auto ignored = ::read(toChild[0], &done, 1); // returns when the parent is done
        }
        ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    int port = 0;
    if (child < 0 || ::read(toParent[0], &port, sizeof port) != sizeof port)
        throw std::runtime_error("the server process did not start");
    if (!initHttp())
        throw std::runtime_error("libcurl did not start");
    const long before = residentKiB();
    runJob(localTransport(443, port, {kHost}), count);
    const long peak = peakResidentKiB();
    ::close(toChild[1]);
    ::waitpid(child, nullptr, 0);
    std::printf("download job, %d pictures of %zu KiB: peak memory %ld KiB, %ld KiB above the start of the job\n",
                count, kPictureBytes / 1024, peak, peak - before);
}

void measureRatio(int count) {
    if (!initHttp())
        throw std::runtime_error("libcurl did not start");
    TestServer server(TestServer::Scheme::Https);
    servePictures(server, count);
    double job = 1e9;
    double curl = 1e9;
    for (int round = 0; round < 3; ++round) {
        server.clearRequests();
        curl = std::min(curl, runCurl(server, count));
        const int curlConnections = server.connectionCount();
        server.clearRequests();
        job = std::min(job, runJob(server.transport({kHost}), count));
        std::printf("round %d: connections used: curl %d, job %d\n", round + 1, curlConnections,
                    server.connectionCount());
    }
    std::printf(
        "download job %.3f s, curl command line %.3f s, %d pictures of %zu KiB: ratio %.2f (goal at most 1.0)\n", job,
        curl, count, kPictureBytes / 1024, job / curl);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: download_bench ratio|memory <pictures>\n";
        return 2;
    }
    const std::string mode = argv[1];
    const int count = std::atoi(argv[2]);
    try {
        if (mode == "memory")
            measureMemory(count);
        else
            measureRatio(count);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    shutdownHttp();
    fs::remove_all(fs::temp_directory_path() / ("vorla-download-bench-" + std::to_string(::getpid())));
    return 0;
}
