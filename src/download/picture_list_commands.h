#pragma once

#include "list_command_port.h"
#include "picture_list.h"

#include <string>

namespace vorla {

// The commands on the selected row of the picture list (context menu and double click). `selected` is the
// selected row's index, -1 (or any index outside the list) when no row is selected: then nothing happens.

// True for an address that starts with "http://" or "https://", in any letter case.
bool IsBrowserAddress(const std::string& address);

// Opens the row's address in the web browser, for browser addresses only; a failure to open is passed over.
void OpenSelectedAddress(const PictureList& list, int selected, ListCommandPort& window);

// Puts the row's address on the clipboard and tells the window it did (addressCopied).
void CopySelectedAddress(const PictureList& list, int selected, ListCommandPort& window);

// Removes the row; the other rows keep their numbers and statuses.
void DeleteSelectedRow(PictureList& list, int selected);

} // namespace vorla
