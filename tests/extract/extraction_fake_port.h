#pragma once

#include "extraction_port.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vorla::test {

// The window as an extraction test sees it: an in-memory picture list, the two options, and a log of every call
// in the order the job made it ("status <text>", "enabled 1", "option main 1", "append 1 <address> 1",
// "row 3 <address>", "count 5", "message <text>", "open <address>").
// A test can make a waiting call fail: with PortClosed (the window is gone; later void calls are dropped, as the
// window's port does) or with an ordinary error.
class FakeExtractionPort : public ExtractionPort {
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

} // namespace vorla::test
