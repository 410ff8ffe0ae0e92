#pragma once

#include "file_locations.h"

#include <optional>
#include <string>

namespace vorla {

// The eleven user settings as the window's controls show them. Keys and defaults are in the settings table
// (settings_table.h); SettingsFile::load() fills every field.
struct Settings {
    bool autoDeletePhone = false; // "AutoDeletePhone"
    bool mainPictuer = false;     // "MainPictuer"
    bool background = false;      // "Background"
    bool autoOpen = false;        // "AutoOpen"
    std::string picWidth;
    std::string picHeight;
    bool noSku = false;
    std::string snap;
    std::string imageSaveDir; // save folder, without a trailing separator
    std::string dirTag;       // conversion input folder
    std::string dirOut;       // conversion output folder
};

// Config.ini in the settings folder (the program folder of a copy run from its build folder), section "Vorla".
// Read once when the window is made, written once when it closes. Keys and sections it does not know are kept as
// they are in the file.
// Usage: SettingsFile file(locations); Settings s = file.load(); ... file.save(s) (empty result: written).
class SettingsFile {
public:
    explicit SettingsFile(const FileLocations& locations);
    // Both the file and the default save folder in programFolder (which ends with a separator).
    explicit SettingsFile(const std::string& programFolder) : SettingsFile(FileLocations::beside(programFolder)) {}

    const std::string& path() const { return m_path; }
    Settings load() const;
    // Writes every key. Returns the error text "Unable to write to <path>" when the file cannot be written.
    std::optional<std::string> save(const Settings& settings) const;

private:
    std::string m_saveFolder; // the default save folder, with a trailing separator
    std::string m_path;
};

} // namespace vorla
