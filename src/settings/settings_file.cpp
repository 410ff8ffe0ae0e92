#include "settings_file.h"

#include "download_folder.h"
#include "phone_panel.h"
#include "settings_table.h"
#include "text_decode.h"
#include "text_util.h"
#include "utf8_path.h"

// UTF-8 in, UTF-8 out: the narrow interface needs no conversion library.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>

namespace vorla {

namespace {

constexpr const char* kSection = "Vorla";
constexpr std::size_t kMaxTextLength = 2047; // characters a text read returns at most

// Reads the file when there is one; a missing file (or something else in its place) gives an empty profile.
void loadProfile(CSimpleIniA& ini, const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::u8path(path), error))
        ini.LoadFile(std::filesystem::u8path(path).c_str());
}

class Reader {
public:
    explicit Reader(const CSimpleIniA& ini) : m_ini(ini) {}
    std::string text(const char* key, const std::string& fallback) const {
        const char* value = m_ini.GetValue(kSection, key, nullptr);
        return std::string(text::firstChars(value ? value : fallback, kMaxTextLength));
    }
    bool flag(const char* key, bool fallback) const {
        const char* value = m_ini.GetValue(kSection, key, nullptr);
        if (!value)
            return fallback;
        std::optional<int> number = parsePanelInteger(value);
        return number ? *number != 0 : fallback;
    }

private:
    const CSimpleIniA& m_ini;
};

std::string integerText(const std::string& text, const std::string& fallback) {
    return std::to_string(parsePanelInteger(text).value_or(std::stoi(fallback)));
}

// One setting from the file, or its default. The conversion folders follow the save folder, so they are read
// after it.
void readSetting(const Reader& read, const SettingRow& row, const std::string& saveFolder, Settings& s) {
    switch (row.type) {
    case SettingType::Flag:
        s.*std::get<bool Settings::*>(row.field) = read.flag(row.key, row.defaultText == "1");
        return;
    case SettingType::Number:
    case SettingType::Text:
        s.*std::get<std::string Settings::*>(row.field) = read.text(row.key, row.defaultText);
        return;
    case SettingType::SaveFolder: {
        const std::string stored = read.text(row.key, saveFolder);
        std::string folder = StripTrailingBackslash(stored);
        if (!IsValidUtf8(folder)) {
            s.unusableSaveDir = stored;
            folder.clear();
        }
        s.*std::get<std::string Settings::*>(row.field) =
            folderExists(folder) ? folder : StripTrailingBackslash(saveFolder);
        return;
    }
    case SettingType::JobFolder:
        s.*std::get<std::string Settings::*>(row.field) = read.text(row.key, DownloadFolder(s.imageSaveDir));
        return;
    }
}

std::string writtenText(const SettingRow& row, const Settings& s) {
    if (row.type == SettingType::Flag)
        return s.*std::get<bool Settings::*>(row.field) ? "1" : "0";
    const std::string& text = s.*std::get<std::string Settings::*>(row.field);
    return row.type == SettingType::Number ? integerText(text, row.defaultText) : text;
}

} // namespace

SettingsFile::SettingsFile(const FileLocations& locations)
    : m_saveFolder(locations.saveFolder), m_path(locations.settingsFolder + "Config.ini") {}

Settings SettingsFile::load() const {
    CSimpleIniA ini;
    ini.SetUnicode(true);
    loadProfile(ini, m_path); // a missing file gives every default
    Reader read(ini);
    Settings s;
    for (const SettingRow& row : settingsTable()) {
        if (row.type != SettingType::JobFolder)
            readSetting(read, row, m_saveFolder, s);
    }
    for (const SettingRow& row : settingsTable()) {
        if (row.type == SettingType::JobFolder)
            readSetting(read, row, m_saveFolder, s);
    }
    return s;
}

std::optional<std::string> SettingsFile::save(const Settings& s) const {
    // Read the file again so that what others wrote to keys we do not own since the start stays.
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    loadProfile(ini, m_path);
    std::string kept; // keys whose text holds a line break
    for (const SettingRow& row : settingsTable()) {
        const std::string text = writtenText(row, s);
        if (text.find_first_of("\r\n") == std::string::npos)
            ini.SetValue(kSection, row.key, text.c_str());
        else
            kept += (kept.empty() ? "" : "、") + std::string(row.key);
    }
    std::string text;
    ini.Save(text);
    // An installed copy's configuration folder may not exist yet.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::u8path(m_path).parent_path(), ignored);
    std::ofstream out(std::filesystem::u8path(m_path), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        return "Unable to write to " + m_path;
    if (!kept.empty())
        return kLineBreakText + kept;
    return std::nullopt;
}

} // namespace vorla
