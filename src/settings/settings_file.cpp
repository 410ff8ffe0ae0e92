#include "settings_file.h"

#include "download_folder.h"
#include "phone_panel.h"
#include "profile_text.h"
#include "replace_file.h"
#include "settings_table.h"
#include "text_decode.h"
#include "text_util.h"
#include "utf8_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorla {

namespace {

constexpr const char* kSection = "Vorla";
constexpr std::size_t kMaxTextLength = 2047; // characters a text read returns at most

// The file's bytes when there is one; a missing file (or something else in its place) gives an empty profile.
ProfileText loadProfile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(pathFromUtf8(path), error))
        return ProfileText();
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    return ProfileText(std::string(std::istreambuf_iterator<char>(in), {}));
}

class Reader {
public:
    explicit Reader(const ProfileText& profile) : m_profile(profile) {}
    std::string text(const char* key, const std::string& fallback) const {
        const std::optional<std::string> value = m_profile.value(kSection, key);
        return std::string(text::firstChars(value ? *value : fallback, kMaxTextLength));
    }
    bool flag(const char* key, bool fallback) const {
        const std::optional<std::string> value = m_profile.value(kSection, key);
        if (!value)
            return fallback;
        std::optional<int> number = parsePanelInteger(*value);
        return number ? *number != 0 : fallback;
    }

private:
    const ProfileText& m_profile;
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
    const ProfileText profile = loadProfile(m_path); // a missing file gives every default
    Reader read(profile);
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
    // Read the file again so that what others wrote since the start stays: only our keys' values change.
    ProfileText profile = loadProfile(m_path);
    std::string kept; // keys whose text holds a line break
    for (const SettingRow& row : settingsTable()) {
        const std::string text = writtenText(row, s);
        if (text.find_first_of("\r\n") == std::string::npos)
            profile.setValue(kSection, row.key, text);
        else
            kept += (kept.empty() ? "" : "、") + std::string(row.key);
    }
    // An installed copy's configuration folder may not exist yet.
    std::error_code ignored;
    std::filesystem::create_directories(pathFromUtf8(m_path).parent_path(), ignored);
    // Whole or not at all: on a full disk the old file stays as it was.
    if (!ReplaceFile(m_path, profile.text()))
        return "Unable to write to " + m_path;
    if (!kept.empty())
        return kLineBreakText + kept;
    return std::nullopt;
}

} // namespace vorla
