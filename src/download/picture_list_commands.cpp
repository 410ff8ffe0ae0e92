#include "picture_list_commands.h"

#include <algorithm>
#include <cctype>

namespace vorla {

namespace {

const PictureRow* selectedRow(const PictureList& list, int selected) {
    if (selected < 0 || selected >= list.count())
        return nullptr;
    return &list.rows()[static_cast<std::size_t>(selected)];
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool IsBrowserAddress(const std::string& address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

void OpenSelectedAddress(const PictureList& list, int selected, ListCommandPort& window) {
    const PictureRow* row = selectedRow(list, selected);
    if (!row || !IsBrowserAddress(row->address))
        return;
    try {
        window.openAddress(row->address);
    } catch (...) {
        // Opening is a courtesy: a desktop that cannot open the address says nothing.
    }
}

void CopySelectedAddress(const PictureList& list, int selected, ListCommandPort& window) {
    const PictureRow* row = selectedRow(list, selected);
    if (!row)
        return;
    window.setClipboardText(row->address);
    window.addressCopied(row->address);
}

void DeleteSelectedRow(PictureList& list, int selected) {
    if (const PictureRow* row = selectedRow(list, selected))
        list.remove(row->id);
}

} // namespace vorla
