#pragma once

#include "extraction_job.h"
#include "extraction_port.h"
#include "page_extraction.h"
#include "saved_page_job.h"
#include "window_texts.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorla::test {

// The window as an extraction test sees it: an in-memory picture list, the two options, and a log of every call
// in the order the job made it ("status <text>", "enabled 1", "option main 1", "append 1 <address> 1",
// "row 3 <address>", "count 5", "message <text>", "open <address>").
// A test can make a waiting call fail: with PortClosed (the window is gone; later void calls are dropped, as the
// window's port does) or with an ordinary error. The job's ending is shown in it as the window shows it (show()).
class FakeExtractionPort : public ExtractionPort, public ExtractionWindow {
public:
    enum class Failure { None, WindowGone, Error };

    PictureList list;
    bool mainAndColour = true;
    bool background = false;
    std::vector<std::string> log;

    // The first waiting call whose log entry starts with this text fails as given, and so does every later one.
    void failOn(const std::string& entryStart, Failure failure) {
        m_failOn = entryStart;
        m_failure = failure;
    }

    // Shows how the job ended, as the window does after the job returns; gives the result back.
    const ExtractionResult& show(const ExtractionResult& result, std::string_view helpAddress = {}) {
        ShowExtractionEnding(result, *this, helpAddress);
        return result;
    }

    void showProgress(ExtractionStep step) override { showStatus(std::string(ExtractionStepText(step))); }
    void showStatus(const std::string& text) override { record("status " + text); }
    void setExtractEnabled(bool enabled) override { record(std::string("enabled ") + (enabled ? "1" : "0")); }
    bool readOption(Option option) override {
        bool ticked = option == Option::MainAndColour ? mainAndColour : background;
        wait(std::string(option == Option::MainAndColour ? "option main " : "option background ") +
             (ticked ? "1" : "0"));
        return ticked;
    }
    bool appendIfNew(PictureKind kind, const std::string& address) override {
        wait("append " + std::to_string(static_cast<int>(kind)) + " " + address);
        bool added = list.appendIfNew(kind, address);
        log.back() += added ? " 1" : " 0";
        return added;
    }
    void appendRow(PictureKind kind, const std::string& address) override {
        wait("row " + std::to_string(static_cast<int>(kind)) + " " + address);
        list.append(kind, address);
    }
    int rowCount() override {
        wait("count " + std::to_string(list.count()));
        return list.count();
    }
    void showMessage(const std::string& text) override { wait("message " + text); }
    void openAddress(const std::string& address) override { record("open " + address); }

    // The last status text shown, or the empty text.
    std::string lastStatus() const {
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry)
            if (entry->rfind("status ", 0) == 0)
                return entry->substr(7);
        return {};
    }

    // The log without the row appends and duplicate tests.
    std::vector<std::string> talk() const {
        std::vector<std::string> result;
        for (const std::string& entry : log) {
            if (entry.rfind("append ", 0) != 0 && entry.rfind("row ", 0) != 0)
                result.push_back(entry);
        }
        return result;
    }

private:
    void record(const std::string& entry) {
        if (!m_gone)
            log.push_back(entry);
    }
    void wait(const std::string& entry) {
        if (m_failure != Failure::None && (m_failing || entry.rfind(m_failOn, 0) == 0)) {
            m_failing = true;
            log.push_back("failed " + entry);
            if (m_failure == Failure::WindowGone) {
                m_gone = true;
                throw PortClosed();
            }
            throw std::runtime_error("window error");
        }
        record(entry);
    }

    std::string m_failOn;
    bool m_failing = false;
    Failure m_failure = Failure::None;
    bool m_gone = false;
};

// The jobs run as the window runs them: the job, then its ending shown through the same port.
inline ExtractionResult ExtractAndShow(const std::string& address, SiteCode site, FakeExtractionPort& port,
                                       const TransportTemplate& transport, CookieJar& jar,
                                       std::string_view helpAddress = {}) {
    return port.show(RunExtraction({.address = address, .site = site, .transport = transport, .cookieJar = &jar}, port),
                     helpAddress);
}
inline ExtractionResult ShowFromPage(const ProductPage& page, FakeExtractionPort& port, DocumentSource& documents,
                                     std::string_view helpAddress = {}) {
    return port.show(ExtractFromPage(page, port, documents), helpAddress);
}
inline ExtractionResult ShowSavedPage(const std::filesystem::path& file, FakeExtractionPort& port,
                                      const TransportTemplate& transport, CookieJar& jar) {
    return port.show(RunSavedPageExtraction({.file = file, .transport = transport, .cookieJar = &jar}, port));
}

} // namespace vorla::test
