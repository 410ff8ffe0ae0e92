#include "phone_job.h"

#include "folder_files.h"
#include "imaging.h"
#include "phone_panel.h"
#include "utf8_path.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vorla {

namespace fs = std::filesystem;

namespace {

std::string fileName(std::string_view path) {
    return utf8FromPath(pathFromUtf8(path).filename());
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(pathFromUtf8(path), error);
}

void deletePhonePictures(const std::string& folder) {
    for (const std::string& path : ListFolderFiles(folder)) {
        if (isPhonePicture(path)) {
            std::error_code error; // a file that cannot be deleted stays, without a message
            fs::remove(pathFromUtf8(path), error);
        }
    }
}

bool isLeftOut(const PhoneJobSettings& settings, const std::string& path) {
    return settings.leaveOutMainAndColour &&
           (path.find("主图") != std::string::npos || path.find("颜色图") != std::string::npos);
}

// Outputs are named "Phone_" + base name (+ "-" + strip number): two sources write the same output file only when
// their base names are the same or one is the other followed by "-" ("a" and "a-1"), so only those must not be
// converted at the same time. "1" and "10" never share an output and are converted side by side.
bool mayShareOutputs(const std::string& a, const std::string& b) {
    const std::string baseA = FileBaseName(a);
    const std::string baseB = FileBaseName(b);
    return baseA == baseB || baseA.starts_with(baseB + '-') || baseB.starts_with(baseA + '-');
}

// Converts pictures on two long-lived worker threads, as each picture's decoding and encoding run mostly on one
// core; the same two threads serve the whole job, so the allocator's memory of one picture serves the next.
// Pictures are handed out in list order, each as soon as a worker is free, so at most two are in hand at once.
// A picture whose outputs may share names with one still being converted waits for it, so the later one in
// the list wins, whole.
class ConversionWorkers {
public:
    ConversionWorkers(const PhoneOutput& output, int width, int height, ConversionPort& port)
        : m_output(output), m_width(width), m_height(height), m_port(port) {
        for (std::jthread& worker : m_workers) {
            worker = std::jthread([this] { work(); });
        }
    }
    ~ConversionWorkers() { finish(); }
    ConversionWorkers(const ConversionWorkers&) = delete;
    ConversionWorkers& operator=(const ConversionWorkers&) = delete;

    // Pictures converted whole so far, once every conversion has ended.
    int converted() const { return m_converted.load(); }

    // Returns once a worker has taken the picture.
    void start(const std::string& path) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            return !m_next && std::none_of(m_inHand.begin(), m_inHand.end(),
                                           [&](const std::string& running) { return mayShareOutputs(running, path); });
        });
        m_next = path;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_next; });
    }

    // Waits for the pictures in hand and ends the workers.
    void finish() {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        for (std::jthread& worker : m_workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }

    // Pictures whose outputs could not be written; each was told on the status line.
    int failedWrites() const { return m_failedWrites.load(); }

private:
    void work() {
        const ImagingThreadGuard guard;
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [&] { return m_next || m_closing; });
            if (!m_next) {
                return;
            }
            const std::string path = std::move(*m_next);
            m_next.reset();
            m_inHand.push_back(path);
            m_changed.notify_all();
            lock.unlock();
            convertOne(path);
            lock.lock();
            m_inHand.erase(std::find(m_inHand.begin(), m_inHand.end(), path));
            m_changed.notify_all();
        }
    }

    void convertOne(const std::string& path) {
        try {
            ConvertPhonePicture(path, m_width, m_height, m_output, m_budget);
            ++m_converted;
        } catch (const PhoneWriteError& error) {
            ++m_failedWrites;
            tell(path, error.what());
        } catch (...) {
            // A file that cannot be converted is passed over silently; strips already written stay.
        }
    }

    void tell(const std::string& path, const std::string& why) const {
        try {
            m_port.pictureNotWritten(path, why);
        } catch (const PortClosed&) {
            // The job's thread learns it at its next text.
        }
    }

    const PhoneOutput& m_output;
    const int m_width;
    const int m_height;
    ConversionPort& m_port;
    MemoryBudget m_budget{kPhonePictureMemoryLimit}; // shared by the pictures in hand
    std::atomic<int> m_failedWrites{0};
    std::atomic<int> m_converted{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::string> m_next; // handed over, not yet taken by a worker
    std::vector<std::string> m_inHand;
    bool m_closing = false;
    std::array<std::jthread, kPhoneWorkers> m_workers; // declared last: joined before the rest goes
};

void convertAll(const PhoneJobSettings& settings, ConversionPort& port, const std::stop_token& stop,
                ConversionResult& result) {
    if (settings.clean) {
        deletePhonePictures(settings.outputFolder);
    }
    std::vector<std::string> files = ListFolderFiles(settings.inputFolder);
    // The product record that a download writes beside its pictures is no picture the job passes over.
    std::erase_if(files, [](const std::string& path) { return fileName(path) == "product.json"; });
    const PhoneOutput output{settings.outputFolder, settings.outputExtension,
                             phoneFormatForExtension(settings.outputExtension), settings.quality, settings.cutAtBlank};
    const std::optional<int> width = parsePanelInteger(settings.widthText);
    const std::optional<int> height = parsePanelInteger(settings.heightText);
    // A negative height would cut strips numbered from a negative count; it is refused like a wrong text.
    if (!width || !height || *height < 0) {
        result.ending = ConversionResult::Ending::WrongSize;
        return;
    }
    int converted = 0;
    int failedWrites = 0;
    {
        ConversionWorkers workers(output, *width, *height, port);
        const int total = static_cast<int>(files.size());
        int done = 0;
        port.progressed(done, total);
        for (const std::string& path : files) {
            if (stop.stop_requested()) {
                result.ending = ConversionResult::Ending::Stopped;
                break;
            }
            if (fileExists(path) && !isPhonePicture(path) && !isLeftOut(settings, path)) {
                port.pictureStarted(path);
                workers.start(path);
            }
            port.progressed(++done, total);
        }
        workers.finish();
        converted = workers.converted();
        failedWrites = workers.failedWrites();
    }
    // The workers' kept memory went with them; what the allocator still holds free goes back too.
    ReturnFreedMemory();
    result.converted = converted;
    result.skipped = static_cast<int>(files.size()) - converted;
    result.failedWrites = failedWrites;
}

} // namespace

PhoneFolderCheck checkPhoneFolders(std::string_view inputText, std::string_view outputText) {
    PhoneFolderCheck check{trimPanelText(inputText), trimPanelText(outputText)};
    if (!folderExists(check.inputFolder)) {
        check.missing = PhoneFolderCheck::Missing::Input;
    } else if (!folderExists(check.outputFolder)) {
        check.missing = PhoneFolderCheck::Missing::Output;
    }
    return check;
}

PhoneFormat phoneFormatForExtension(std::string_view extension) {
    if (extension == ".tif") {
        return PhoneFormat::Tiff;
    }
    if (extension == ".gif") {
        return PhoneFormat::Gif;
    }
    if (extension == ".png") {
        return PhoneFormat::Png;
    }
    return PhoneFormat::Jpeg;
}

bool isPhonePicture(std::string_view path) {
    return fileName(path).starts_with("Phone_");
}

ConversionResult RunPhoneConversion(const PhoneJobSettings& settings, ConversionPort& port, std::stop_token stop) {
    ConversionResult result{.outputFolder = settings.outputFolder};
    ensureImaging(); // when it cannot start, every picture fails to decode and says so
    try {
        convertAll(settings, port, stop, result);
    } catch (const PortClosed&) {
        // The window is gone: nothing is left to tell.
        result.ending = ConversionResult::Ending::Stopped;
    } catch (...) {
        // Whatever went wrong, the button must not stay disabled.
        result.ending = ConversionResult::Ending::Failed;
    }
    return result;
}

} // namespace vorla
