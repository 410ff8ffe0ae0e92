#pragma once

#include "extraction_port.h"

#include <string>
#include <vector>

namespace vorla {

// The extraction job's port for the command line: rows go into an in-memory list, the two options are fixed,
// status texts and message boxes are kept for the report, and nothing is opened. Used on the job's own thread.
class BatchExtractionPort : public ExtractionPort {
public:
    BatchExtractionPort(bool mainAndColour, bool background)
        : m_mainAndColour(mainAndColour), m_background(background) {}

    void showStatus(const std::string& text) override { m_lastStatus = text; }
    void setExtractEnabled(bool) override {}
    bool readOption(Option option) override { return option == Option::MainAndColour ? m_mainAndColour : m_background; }
    bool appendIfNew(PictureKind kind, const std::string& address) override {
        return m_list.appendIfNew(kind, address);
    }
    void appendRow(PictureKind kind, const std::string& address) override { m_list.append(kind, address); }
    int rowCount() override { return m_list.count(); }
    void showMessage(const std::string& text) override { m_messages.push_back(text); }
    void openAddress(const std::string&) override {}

    PictureList& list() { return m_list; }
    const std::string& lastStatus() const { return m_lastStatus; }
    const std::vector<std::string>& messages() const { return m_messages; }

private:
    bool m_mainAndColour;
    bool m_background;
    PictureList m_list;
    std::string m_lastStatus;
    std::vector<std::string> m_messages;
};

} // namespace vorla
