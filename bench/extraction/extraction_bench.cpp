// Times one whole extraction of a large page and its description document, both from the local test servers,
// against a plain libcurl fetch of the same two documents with a fresh handle, for two layouts and three page
// sizes (2 MiB, 16 MiB, and 64 MiB less a little, as large as a page may be): a Taobao page of the old layout (GBK
// text, 500 picture tokens in its gallery) and a 1688 page of today's layout (UTF-8 text, most of it the JSON
// object that holds the gallery, colours, video and description address). The servers send every reply from one
// stored copy, so that neither side pays for a copy on the server. Runs alternate between the two sides; prints
// the ratio of the best runs and of the medians, and the job's own time over libcurl's (best runs), per MiB too.
#include "extraction_job.h"
#include "http_library.h"
#include "imaging.h"
#include "request_profile.h"
#include "test_server.h"
#include "test_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::string kPageAddress = "https://item.taobao.com/item.htm?id=9";
const std::string kDescriptionAddress = "http://desc.alicdn.com/i9/9/desc.desc?var=desc";
const std::string kOfferAddress = "https://detail.1688.com/offer/9.html";
const std::string kOfferLiteralAddress = "https://detail.1688.com/offer/10.html";
const std::string kOfferDescriptionAddress = "https://itemcdn.tmall.com/1688offer/icoss9.html";
constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kGalleryTokens = 500;
constexpr int kDescriptionTokens = 200;
constexpr double kGoal = 1.3;

// Each page size with the number of runs of each side; the largest stays just under the page limit.
struct PageSize {
    std::size_t bytes;
    int runs;
};

// A window that keeps the rows and shows nothing.
class QuietPort : public ExtractionPort {
public:
    PictureList list;
    void showProgress(ExtractionStep) override {}
    bool readOption(Option option) override { return option == Option::MainAndColour; }
    void appendRow(PictureKind kind, const std::string& address) override { list.append(kind, address); }
    bool appendIfNew(PictureKind kind, const std::string& address) override { return list.appendIfNew(kind, address); }
    int rowCount() override { return list.count(); }
};

std::string picture(const char* folder, int n, const char* suffix) {
    return "//img.alicdn.com/imgextra/" + std::string(folder) + "/O1CN01" + std::to_string(100000 + n) +
           "_!!2200123456.jpg" + suffix;
}

// Half the tokens are thumbnails, half colour swatches (each a different picture); GBK filler text around them.
std::string productPage(std::size_t pageBytes) {
    std::string page = "<html><head><title>\xCF\xC4\xBC\xBE\xD0\xC2\xBF\xEE</title></head><body>\n"
                       "<ul id=\"J_UlThumb\" class=\"tb-thumb\">\n";
    for (int n = 0; n < kGalleryTokens / 2; ++n)
        page += "<li><a href=\"#\"><img src=\"" + picture("i1", n, "_50x50.jpg") + "\" /></a></li>\n";
    page += "</ul>\n<ul class=\"J_TSaleProp tb-img tb-clearfix\">\n";
    for (int n = 0; n < kGalleryTokens / 2; ++n)
        page += "<li><a style=\"background:url(" + picture("i2", n, "_30x30.jpg") + ") center;\"></a></li>\n";
    page += "</ul>\n<script>g.video = {\"videoId\":\"3145678901\"};\n"
            "descUrl: '//desc.alicdn.com/i9/9/desc.desc?var=desc';</script>\n";
    const std::string filler = "<p class=\"tb-text\">\xB4\xBF\xC3\xDE\xC3\xE6\xC1\xCF \xCD\xB8\xC6\xF8\xCA\xE6"
                               "\xCA\xCA <span>59.00</span> <a href=\"//item.taobao.com/\">link</a></p>\n";
    while (page.size() + filler.size() < pageBytes)
        page += filler;
    return page + "</body></html>\n";
}

std::string descriptionDocument() {
    std::string document = "var desc='";
    for (int n = 0; n < kDescriptionTokens; ++n)
        document += "<p><img align=\"absmiddle\" src=\"https:" + picture("i3", n, "") + "\"></p>";
    return document + "';\n";
}

std::string offerPicture(const char* kind, int n) {
    return "https://cbu01.alicdn.com/img/ibank/O1CN01" + std::string(kind) + std::to_string(100000 + n) +
           "_!!2212345678-0-cib.jpg";
}

// A 1688 page of today's layout: the page's data as the second argument of window.context, grown to the size by
// components the layout does not read (Chinese text, numbers, nested lists, escaped quotes), then the gallery,
// colours, video and description address. As a script literal, the data begins with a map of SKU ids to weights
// whose keys are numbers, so that it is no JSON.
std::string offerPage(std::size_t pageBytes, bool literal = false) {
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>加厚纯棉毛巾</title></head><body>\n"
                       "<script>window.context = (function(b,d){ return d; })(window.contextPath, {\"result\":{"
                       "\"data\":{";
    if (literal)
        page += "\"skuWeight\":{5123456789012:0.0500,5123456789013:0.0500},";
    const std::string component = "\"componentType\":\"@ali/tdmod-od-pc-offer-block\",\"fields\":{\"title\":"
                                  "\"加厚纯棉毛巾 \\\"批发\\\" {吸水}\",\"price\":[\"9.90\",12.5,{\"min\":1}],"
                                  "\"url\":\"https:\\/\\/detail.1688.com\\/offer\\/9.html\"}";
    for (int n = 0; page.size() < pageBytes - 64 * 1024; ++n)
        page += "\"block" + std::to_string(n) + "\":{" + component + "},";
    page += "\"gallery\":{\"fields\":{\"offerImgList\":[";
    for (int n = 0; n < kGalleryTokens / 10; ++n)
        page += (n == 0 ? "\"" : ",\"") + offerPicture("g", n) + "\"";
    page += "],\"video\":\"https://cloud.video.taobao.com/play/u/1/p/1/e/6/t/1/9.mp4\"}},"
            "\"Root\":{\"fields\":{\"dataJson\":{\"skuModel\":{\"skuProps\":[{\"prop\":\"颜色\",\"value\":[";
    for (int n = 0; n < kGalleryTokens / 10; ++n)
        page += (n == 0 ? "{\"imageUrl\":\"" : ",{\"imageUrl\":\"") + offerPicture("c", n) + "\"}";
    page += "]}]}}}},\"description\":{\"fields\":{\"detailUrl\":\"" + kOfferDescriptionAddress + "\"}}}}});</script>\n";
    const std::string filler = "<p class=\"od-text\">纯棉面料 透气舒适 <span>9.90</span></p>\n";
    while (page.size() + filler.size() < pageBytes)
        page += filler;
    return page + "</body></html>\n";
}

std::string offerDocument() {
    std::string document = "var offer_details={\"content\":\"";
    for (int n = 0; n < kDescriptionTokens; ++n)
        document += "<p><img src=\\\"" + offerPicture("d", n) + "\\\" /></p>";
    return document + "\"};\n";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One page and its description document, as the job and as the reference fetch them.
struct BenchPage {
    const char* name;
    std::string address;
    std::string descriptionAddress;
    SiteCode site;
};

double runJob(const BenchPage& page, const TransportTemplate& transport, int& rows) {
    QuietPort port;
    CookieJar jar;
    const auto start = std::chrono::steady_clock::now();
    RunExtraction({.address = page.address, .site = page.site, .transport = transport, .cookieJar = &jar}, port);
    const double seconds = secondsSince(start);
    rows = port.list.count();
    return seconds;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The reference: one fresh libcurl handle fetching both documents into memory, as the job's client does. Its body
// buffer is kept from run to run, so that its time is the transfer's alone: a fresh buffer's cost depends on what
// the allocator holds after the job's run (the same 16 MiB page took 19 ms or 66 ms), which no figure should.
double runCurl(const BenchPage& page, const TransportTemplate& transport, std::size_t& bytes, std::string& body) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    curl_slist* connectTo = nullptr;
    for (const std::string& entry : transport.connectTo)
        connectTo = curl_slist_append(connectTo, entry.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(handle.get(), CURLOPT_CAINFO, transport.caInfo.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
    bytes = 0;
    for (const std::string& address : {page.address, page.descriptionAddress}) {
        body.clear();
        curl_easy_setopt(handle.get(), CURLOPT_URL, address.c_str());
        if (curl_easy_perform(handle.get()) != CURLE_OK)
            throw std::runtime_error("libcurl could not fetch " + address);
        bytes += body.size();
    }
    handle.reset();
    curl_slist_free_all(connectTo);
    return secondsSince(start);
}

double best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Alternates the two sides run by run and prints the figures of one page.
void measure(const BenchPage& page, const TransportTemplate& transport, const PageSize& size) {
    std::vector<double> job;
    std::vector<double> curl;
    int rows = 0;
    std::size_t bytes = 0;
    std::string body;
    for (int run = 0; run < size.runs; ++run) {
        curl.push_back(runCurl(page, transport, bytes, body));
        job.push_back(runJob(page, transport, rows));
    }
    const double mib = static_cast<double>(bytes) / kMiB;
    const double overhead = (best(job) - best(curl)) * 1000;
    std::cout << page.name << ", " << mib << " MiB: " << bytes << " bytes, " << rows << " rows: job "
              << best(job) * 1000 << " ms, libcurl " << best(curl) * 1000 << " ms (best of " << size.runs << ")\n"
              << page.name << ", " << mib << " MiB: ratio job/libcurl: best " << best(job) / best(curl) << ", median "
              << median(job) / median(curl) << " (goal: at most " << kGoal << ")\n"
              << page.name << ", " << mib << " MiB: the job's own time: " << overhead << " ms, " << overhead / mib
              << " ms per MiB (goal: the same per MiB at every size)\n";
}

// The page sizes named on the command line in MiB (fractions allowed), or those of real product pages: 0.5, 1, 2
// and 4 MiB. Real pages are under 4 MiB; larger ones are only checked for growing linearly.
std::vector<PageSize> chosenSizes(int argc, char** argv) {
    const std::size_t largest = PageRequestProfile().bodyLimit - 64 * 1024;
    std::vector<PageSize> chosen;
    for (int n = 1; n < argc; ++n) {
        const double mib = std::strtod(argv[n], nullptr);
        if (mib > 0)
            chosen.push_back({std::min(largest, static_cast<std::size_t>(mib * kMiB)), mib > 8 ? 5 : 21});
    }
    if (chosen.empty())
        chosen = {{kMiB / 2, 21}, {kMiB, 21}, {2 * kMiB, 21}, {4 * kMiB, 21}};
    return chosen;
}

} // namespace

int main(int argc, char** argv) {
    // Started as the program starts them, allocator settings included.
    if (!initHttp() || !initImaging(argv[0])) {
        std::cerr << "libcurl did not start\n";
        return 1;
    }
    TestServer https(TestServer::Scheme::Https);
    TestServer http(TestServer::Scheme::Http);
    http.serveBytes("/i9/9/desc.desc", descriptionDocument(), "text/javascript; charset=gbk");
    // The description host is another host than the page's, so the reference opens a connection for it too.
    TestServer descriptionHttps(TestServer::Scheme::Https);
    descriptionHttps.serveBytes("/1688offer/icoss9.html", offerDocument(), "text/javascript; charset=utf-8");
    const TransportTemplate transport =
        mergeTransports({descriptionHttps.transport({"itemcdn.tmall.com"}), https.transport(), http.transport()});
    const BenchPage oldLayout{"old layout (Taobao)", kPageAddress, kDescriptionAddress, kSiteTaobao};
    const BenchPage todaysLayout{"today's layout (1688)", kOfferAddress, kOfferDescriptionAddress, kSite1688};
    const BenchPage literalLayout{"today's layout as a script literal (1688)", kOfferLiteralAddress,
                                  kOfferDescriptionAddress, kSite1688};
    try {
        for (const PageSize& size : chosenSizes(argc, argv)) {
            https.serveBytes("/item.htm", productPage(size.bytes), "text/html; charset=gbk");
            https.serveBytes("/offer/9.html", offerPage(size.bytes), "text/html; charset=utf-8");
            https.serveBytes("/offer/10.html", offerPage(size.bytes, true), "text/html; charset=utf-8");
            measure(oldLayout, transport, size);
            measure(todaysLayout, transport, size);
            measure(literalLayout, transport, size);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    shutdownHttp();
    return 0;
}
