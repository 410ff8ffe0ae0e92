#include "saved_page_port.h"

#include "page_address.h"

namespace vorla {

std::string SavedPagePort::webAddress(const std::string& address) const {
    if (address.starts_with("http://") || address.starts_with("https://"))
        return address;
    return ResolvePageReference(m_pageAddress, address);
}

bool SavedPagePort::appendIfNew(PictureKind kind, const std::string& address) {
    const std::string web = webAddress(address);
    return !web.empty() && m_window.appendIfNew(kind, web);
}

void SavedPagePort::appendRow(PictureKind kind, const std::string& address) {
    const std::string web = webAddress(address);
    if (!web.empty())
        m_window.appendRow(kind, web);
}

} // namespace vorla
