#pragma once

#include "settings_file.h"

#include <string>
#include <variant>
#include <vector>

namespace vorla {

// What a setting holds and how its text in the file is read.
enum class SettingType {
    Flag,       // "1" or "0"; any integer reads, non-zero is on
    Number,     // a whole number kept as its control's text; written as the number it reads as, else the default
    Text,       // read and written as it is
    SaveFolder, // an existing folder without a trailing separator; the program folder when missing or gone
    JobFolder,  // a conversion folder; by default the download folder under the save folder
};

// One setting of the window: its key in the file's section, what it holds, where it lives in Settings, its
// default (flags "1" or "0"; folders have none of their own, theirs follows the program folder) and the most
// characters its box takes (0: no limit).
struct SettingRow {
    const char* key;
    SettingType type;
    std::variant<bool Settings::*, std::string Settings::*> field;
    std::string defaultText;
    int maxLength = 0;
};

// Every setting, in the order the file lists them: the one source of keys, types and defaults. SettingsFile
// reads and writes by it; the window starts its controls and restores the conversion panel from it.
// IMPORTANT: add new rows at the end, so that existing files keep their order.
const std::vector<SettingRow>& settingsTable();

// The row of one field of Settings.
const SettingRow& settingRow(bool Settings::*field);
const SettingRow& settingRow(std::string Settings::*field);

} // namespace vorla
