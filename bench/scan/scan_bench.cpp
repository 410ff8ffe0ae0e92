// Scanner benchmark: the whole scan of a synthetic page (normaliser and duplicate test included, rows kept in an
// in-memory list) at 1 MiB and 16 MiB, against one plain find pass for the same start tokens. Prints ratios:
//   size ratio   time(16 MiB) / time(1 MiB)               goal <= 20 (16 is linear)
//   find ratio   time(scan) / time(find pass), 16 MiB     goal <= 5
// Times are the thread's processor time, so that other programs on a busy machine do not stretch them, and every
// run starts with cold caches, so that the small page is not read from a cache that the large one cannot fit.
// Every run scans into the same list, cleared after the run, as the window keeps one list and clears it for each
// page. First, and without a goal, it times a new list for every run: glibc hands the free top of its heap back to
// the system once it exceeds twice the largest block it has unmapped, so whether a freed list is kept for the next
// run depends on the list's size and on what else lies above it; when it is not kept, each run pays for the first
// touch of fresh pages (slow on a virtual machine).
#include "http_library.h"
#include "imaging.h"
#include "site_code.h"
#include "token_scanner.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace vorla;

namespace {

constexpr std::string_view kStart = "src=\"";
constexpr std::string_view kEnd = "\"";

// A page of the given size with one picture token about every 500 bytes, each address different.
std::string syntheticPage(std::size_t size) {
    std::string page;
    page.reserve(size + 1024);
    const std::string filler = "<div class=\"tb-detail-hd\"><h1 data-spm=\"1000983\">商品 名称 规格 参数 "
                               "</h1><p class=\"tb-subtitle\">包邮 正品 保证 七天 退换</p></div>"
                               "<ul class=\"tb-meta\"><li class=\"tb-detail-price\"><em>¥</em>"
                               "<strong class=\"tb-rmb-num\">128.00</strong></li><li>月销量 2301 件"
                               "</li></ul><div class=\"tb-item-info-r\"><span>颜色分类：红色 蓝色 白色"
                               "</span><span>尺码：S M L XL XXL</span></div>";
    for (std::size_t n = 0; page.size() < size; ++n) {
        page += filler.substr(0, 400 + n % 64);
        page += "<img src=\"//img.alicdn.com/imgextra/i" + std::to_string(n % 4 + 1) + "/2200" + std::to_string(n) +
                "/O1CN01TB" + std::to_string(n * 7919) + ".jpg_60x60q90.jpg_.webp\" />";
    }
    return page;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Pushes the page and everything else out of the processor caches.
void coolCaches() {
    static std::vector<char> sweep(64 << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<char>(sweep[i] + 1);
}

// Shortest of several runs, in seconds of processor time. Work returns what it made, so that freeing it is not
// timed.
template <typename Work> double shortestRun(Work work) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        coolCaches();
        double start = processorSeconds();
        [[maybe_unused]] auto made = work();
        best = std::min(best, processorSeconds() - start);
    }
    return best;
}

void scanInto(PictureList& list, const std::string& page) {
    DirectPictureListPort port(list);
    ScanPictureTokens(port, page, kStart, kEnd, kWholeText, "", PictureKind::DescriptionPicture,
                      ScanMode::NormaliseAndCut, kSiteTaobao);
}

// The rows of one run in the window's list; cleared when the run's result is dropped, after the timed part.
struct ScannedRows {
    explicit ScannedRows(PictureList& scanned) : list(scanned) {}
    ScannedRows(const ScannedRows&) = delete;
    ~ScannedRows() { list.clear(); }
    PictureList& list;
};

ScannedRows scan(PictureList& list, const std::string& page) {
    scanInto(list, page);
    return ScannedRows(list);
}

std::unique_ptr<PictureList> scanIntoNewList(const std::string& page) {
    auto list = std::make_unique<PictureList>();
    scanInto(*list, page);
    return list;
}

int findPass(std::string_view page) {
    int count = 0;
    for (std::size_t at = page.find(kStart); at != std::string_view::npos; at = page.find(kStart, at + kStart.size()))
        ++count;
    return count;
}

} // namespace

int main(int, char** argv) {
    // The program's own start-up, allocator settings included, and nothing more.
    if (!vorla::initHttp() || !vorla::initImaging(argv[0])) {
        return 2;
    }
    std::string small = syntheticPage(1 << 20);
    std::string large = syntheticPage(16 << 20);
    double newListScan = shortestRun([&] { return scanIntoNewList(large); });
    PictureList windowList;
    int tokens = 0;
    double smallScan = shortestRun([&] { return scan(windowList, small); });
    double largeScan = shortestRun([&] { return scan(windowList, large); });
    int rows = scan(windowList, large).list.count();
    double largeFind = shortestRun([&] { return tokens = findPass(large); });
    std::printf("scan 1 MiB: %.2f ms, scan 16 MiB: %.2f ms (%d rows of %d tokens), find pass 16 MiB: %.2f ms\n",
                smallScan * 1e3, largeScan * 1e3, rows, tokens, largeFind * 1e3);
    std::printf("size ratio time(16 MiB)/time(1 MiB): %.2f (goal <= 20)\n", largeScan / smallScan);
    std::printf("find ratio time(scan)/time(find pass): %.2f (goal <= 5)\n", largeScan / largeFind);
    std::printf("new list for every scan, first in the process: find ratio %.2f (no goal)\n", newListScan / largeFind);
    return 0;
}
