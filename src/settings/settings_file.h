#pragma once

#include "file_locations.h"

#include <optional>
#include <string>

namespace vorla {

inline constexpr const char* kUnusableSaveDirText =
    "保存目录的名称不是有效的 UTF-8 文字，无法使用，本次改用默认保存目录（原设置仍保留在 Config.ini 中）";
inline constexpr const char* kLineBreakText = "以下设置含有换行符，无法保存，已保留原来的值：";

// The user settings as the window's controls show them. Keys and defaults are in the settings table
// (settings_table.h); SettingsFile::load() fills every field.
struct Settings {
    bool autoDeletePhone = false; // "AutoDeletePhone"
    bool mainPictuer = false;     // "MainPictuer"
    bool background = false;      // "Background"
    bool autoOpen = false;        // "AutoOpen"
    std::string picWidth;
    std::string picHeight;
    bool noSku = false;
    bool cutAtBlank = false;    // "CutAtBlank": strips end at a blank row near the maximum height
    bool nameColours = false;   // "NameColours": colour pictures named by their colours after a download
    bool downloadVideo = false; // "DownloadVideo": the download saves the product video as its row's file
    std::string snap;
    std::string imageSaveDir; // save folder, without a trailing separator
    std::string dirTag;       // conversion input folder
    std::string dirOut;       // conversion output folder
    // A stored save folder whose name is not valid UTF-8, as its bytes: the window cannot show or use such a
    // name, so imageSaveDir holds the default save folder instead. Saving these bytes keeps the stored name as it is.
    std::string unusableSaveDir;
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
    // Writes every key. Returns the error text "Unable to write to <path>" when the file cannot be written. A
    // text with a line break would end its line in the file and add keys or sections of its own: such a text is
    // not written, the file keeps the key's previous value, and the result is kLineBreakText followed by the
    // names of the keys kept.
    std::optional<std::string> save(const Settings& settings) const;

private:
    std::string m_saveFolder; // the default save folder, with a trailing separator
    std::string m_path;
};

} // namespace vorla
