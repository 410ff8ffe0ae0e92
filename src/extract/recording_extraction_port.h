#pragma once

#include "extraction_port.h"

#include <array>
#include <string>

namespace vorla {

// Hands every call on to the window's port and keeps what the job needs to know about its own run: how many
// candidates of each kind it offered to the list (whether a rule found anything) and how many rows it added.
class RecordingExtractionPort : public ExtractionPort {
public:
    explicit RecordingExtractionPort(ExtractionPort& port) : m_port(port) {}

    bool appendIfNew(PictureKind kind, const std::string& address) override {
        ++m_offered[index(kind)];
        bool added = m_port.appendIfNew(kind, address);
        m_added += added ? 1 : 0;
        return added;
    }
    void appendRow(PictureKind kind, const std::string& address) override {
        ++m_offered[index(kind)];
        m_port.appendRow(kind, address);
        ++m_added;
    }
    int rowCount() override { return m_port.rowCount(); }
    void showProgress(ExtractionStep step) override { m_port.showProgress(step); }
    bool readOption(Option option) override { return m_port.readOption(option); }
    void pageArrived(std::string_view page) override { m_port.pageArrived(page); }

    int offered(PictureKind kind) const { return m_offered[index(kind)]; }
    int added() const { return m_added; }

private:
    static std::size_t index(PictureKind kind) { return static_cast<std::size_t>(kind); }

    ExtractionPort& m_port;
    std::array<int, 4> m_offered{};
    int m_added = 0;
};

} // namespace vorla
