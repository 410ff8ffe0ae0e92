// Times `vorla-cli get` of many products against the curl command line fetching the same pictures in one process
// with up to six transfers at once (`curl --parallel --parallel-max 6`, output to files), both from the local
// HTTPS test server, which waits a given time before each reply (a server some way off); and reports vorla-cli's
// peak memory, which must not grow with the number of products.
//   cli_bench ratio <products> <pictures> <delay ms> [connections]   best of three runs of each, and their ratio
//   cli_bench memory <products> <pictures>                           one run, then vorla-cli's peak memory
// The products are Suning pages (the description in the page, so one page request per product); every picture is
// the same JPEG of about 60 KiB.
#include "http_library.h"
#include "imaging.h"
#include "test_server.h"
#include "test_transport.h"

#include <vips/vips8>

#include <fcntl.h>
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
#include <string>
#include <thread>
#include <vector>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

const char* const kPageHost = "product.suning.com";
const char* const kPictureHost = "image.suning.cn";

std::string productAddress(int product) {
    return "https://" + std::string(kPageHost) + "/0070067633/" + std::to_string(10603950000 + product) + ".html";
}

std::string picturePath(int product, int picture) {
    return "/uimg/sop/commodity/" + std::to_string(product) + "_" + std::to_string(picture) + ".jpg";
}

std::string productPage(int product, int pictures) {
    std::string page = "<html><head><meta charset=\"UTF-8\"><title>Product " + std::to_string(product) +
                       "</title></head><body><div class=\"imgzoom-thumb-main\"><ul></ul></div>"
                       "<div id=\"productDetail\">";
    for (int picture = 1; picture <= pictures; ++picture)
        page += "<p><img src2=\"//" + std::string(kPictureHost) + picturePath(product, picture) + "\"></p>";
    return page + "</div><div class=\"vertical-line\"></div></body></html>";
}

// One noisy JPEG shared by every path, so that the server's memory does not grow with the count.
std::shared_ptr<std::string> pictureBytes() {
    vips::VImage noise = vips::VImage::gaussnoise(300, 300, vips::VImage::option()->set("sigma", 40.0));
    noise = noise.bandjoin({noise, noise}).cast(VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    std::size_t size = 0;
    noise.write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", 80));
    auto bytes = std::make_shared<std::string>(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

void serveShop(TestServer& server, int products, int pictures, std::chrono::milliseconds delay) {
    const std::shared_ptr<std::string> body = pictureBytes();
    for (int product = 1; product <= products; ++product) {
        const std::string page = productPage(product, pictures);
        server.handle("/0070067633/" + std::to_string(10603950000 + product) + ".html",
                      [page, delay](const RecordedRequest&) {
                          std::this_thread::sleep_for(delay);
                          return TestServer::Reply{200, page, "text/html; charset=utf-8", {}};
                      });
        for (int picture = 1; picture <= pictures; ++picture) {
            server.handle(picturePath(product, picture), [body, delay](const RecordedRequest&) {
                std::this_thread::sleep_for(delay);
                return TestServer::Reply{200, *body, "image/jpeg", {}};
            });
        }
    }
}

fs::path freshFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / ("vorla-cli-bench-" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time
    long peakKiB = 0;
};

// Runs a program to its end with its output thrown away; its time and its peak memory.
ChildRun runChild(std::vector<std::string> argv, std::vector<std::string> env) {
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Only async-signal-safe calls between fork and exec: the server's threads run in this process.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(quiet, 1);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(quiet);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
    const auto cpu = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return {seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss};
}

ChildRun runCli(const TestServer& server, int products, int connections = 0) {
    const fs::path folder = freshFolder("cli");
    std::vector<std::string> argv = {VORLA_CLI_PROGRAM, "get", "--delay", "0", "-o", folder.string()};
    if (connections > 0) {
        argv.push_back("--connections");
        argv.push_back(std::to_string(connections));
    }
    for (int product = 1; product <= products; ++product)
        argv.push_back(productAddress(product));
    const std::string to = ":443:127.0.0.1:" + std::to_string(server.port());
    ChildRun run = runChild(argv, {"VORLA_TEST_CONNECT_TO=" + std::string(kPageHost) + to + " " + kPictureHost + to,
                                   "VORLA_TEST_CA_FILE=" + testCaFile(), "PATH=/usr/bin:/bin"});
    fs::remove_all(folder);
    return run;
}

// The reference: one curl process, every picture address with its own output file, six transfers at once.
ChildRun runCurl(const TestServer& server, int products, int pictures) {
    const fs::path folder = freshFolder("curl");
    const fs::path config = folder.parent_path() / "curl.config";
    std::ofstream out(config);
    for (int product = 1; product <= products; ++product) {
        for (int picture = 1; picture <= pictures; ++picture) {
            out << "url = \"https://" << kPictureHost << picturePath(product, picture) << "\"\noutput = \""
                << (folder / (std::to_string(product) + "_" + std::to_string(picture) + ".jpg")).string() << "\"\n";
        }
    }
    out.close();
    const ChildRun run = runChild({"/usr/bin/curl", "--silent", "--no-progress-meter", "--show-error", "--fail",
                                   "--parallel", "--parallel-max", "6", "--config", config.string(), "--connect-to",
                                   std::string(kPictureHost) + ":443:127.0.0.1:" + std::to_string(server.port()),
                                   "--cacert", testCaFile()},
                                  {"PATH=/usr/bin:/bin"});
    fs::remove_all(folder);
    return run;
}

void measureRatio(int products, int pictures, int delayMs, int connections) {
    TestServer server(TestServer::Scheme::Https);
    serveShop(server, products, pictures, std::chrono::milliseconds(delayMs));
    ChildRun cli{1e9, 0, 0};
    ChildRun curl{1e9, 0, 0};
    auto faster = [](const ChildRun& a, const ChildRun& b) { return a.seconds < b.seconds ? a : b; };
    for (int round = 0; round < 3; ++round) {
        curl = faster(curl, runCurl(server, products, pictures));
        cli = faster(cli, runCli(server, products, connections));
    }
    const std::string how = connections > 0 ? " --connections " + std::to_string(connections) : "";
    std::printf("vorla-cli get%s %.3f s (CPU %.3f s), curl --parallel-max 6 %.3f s (CPU %.3f s), %d products of %d "
                "pictures, %d ms before each reply: ratio %.2f (goal at most 1.2)\n",
                how.c_str(), cli.seconds, cli.cpuSeconds, curl.seconds, curl.cpuSeconds, products, pictures, delayMs,
                cli.seconds / curl.seconds);
}

// The server runs in this process; vorla-cli's own peak memory is read from its rusage.
void measureMemory(int products, int pictures) {
    TestServer server(TestServer::Scheme::Https);
    serveShop(server, products, pictures, std::chrono::milliseconds(0));
    const ChildRun run = runCli(server, products);
    std::printf("vorla-cli get, %d products of %d pictures: peak memory %ld KiB\n", products, pictures, run.peakKiB);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: cli_bench ratio <products> <pictures> <delay ms> [connections] | memory <products> "
                     "<pictures>\n";
        return 2;
    }
    initHttp();
    initImaging(argv[0]);
    const std::string mode = argv[1];
    const int products = std::atoi(argv[2]);
    const int pictures = std::atoi(argv[3]);
    try {
        if (mode == "memory")
            measureMemory(products, pictures);
        else
            measureRatio(products, pictures, argc > 4 ? std::atoi(argv[4]) : 0, argc > 5 ? std::atoi(argv[5]) : 0);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    fs::remove_all(fs::temp_directory_path() / ("vorla-cli-bench-" + std::to_string(::getpid())));
    return 0;
}
