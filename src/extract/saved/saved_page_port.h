#pragma once

#include "extraction_port.h"

#include <string>

namespace vorla {

// The window as the extraction of a saved page sees it: the job's own port, except that every row address
// that is not already an absolute http or https address is resolved against the page's own address, and a
// local copy of a "complete" save (a "_files/" path, a file: address) is dropped instead of listed.
class SavedPagePort : public ExtractionPort {
public:
    SavedPagePort(ExtractionPort& window, std::string pageAddress)
        : m_window(window), m_pageAddress(std::move(pageAddress)) {}

    bool appendIfNew(PictureKind kind, const std::string& address) override;
    void appendRow(PictureKind kind, const std::string& address) override;
    int rowCount() override { return m_window.rowCount(); }
    void showProgress(ExtractionStep step) override { m_window.showProgress(step); }
    bool readOption(Option option) override { return m_window.readOption(option); }
    void pageArrived(std::string_view page) override { m_window.pageArrived(page); }

private:
    std::string webAddress(const std::string& address) const;

    ExtractionPort& m_window;
    std::string m_pageAddress;
};

} // namespace vorla
