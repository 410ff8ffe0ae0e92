#pragma once

#include "extraction_port.h"
#include "product_name.h"

#include <string>

namespace vorla {

// The extraction job's port for the command line: rows go into an in-memory list, the two options are fixed, and
// the page's title is kept for the folder's name. Used on the job's own thread.
class BatchExtractionPort : public ExtractionPort {
public:
    BatchExtractionPort(bool mainAndColour, bool background)
        : m_mainAndColour(mainAndColour), m_background(background) {}

    void showProgress(ExtractionStep) override {}
    bool readOption(Option option) override { return option == Option::MainAndColour ? m_mainAndColour : m_background; }
    bool appendIfNew(PictureKind kind, const std::string& address) override {
        return m_list.appendIfNew(kind, address);
    }
    void appendRow(PictureKind kind, const std::string& address) override { m_list.append(kind, address); }
    int rowCount() override { return m_list.count(); }
    void pageArrived(std::string_view page) override { m_title = PageTitle(page); }

    PictureList& list() { return m_list; }
    const std::string& title() const { return m_title; }

private:
    bool m_mainAndColour;
    bool m_background;
    PictureList m_list;
    std::string m_title;
};

} // namespace vorla
