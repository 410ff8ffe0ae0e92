#include "settings_file.h"

#include "download_folder.h"
#include "phone_panel.h"

// UTF-8 in, UTF-8 out: the narrow interface needs no conversion library.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QByteArrayView>

#include <filesystem>
#include <fstream>
#include <vector>

namespace vorla {

namespace {

constexpr const char* kSection = "Vorla";
constexpr std::size_t kMaxTextLength = 2047; // characters a text read returns at most

// Cuts a UTF-8 text after its first kMaxTextLength characters.
std::string cutText(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && ++characters > kMaxTextLength)
            return text.substr(0, i);
    }
    return text;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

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
        return cutText(value ? value : fallback);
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

std::string integerText(const std::string& text, int fallback) {
    return std::to_string(parsePanelInteger(text).value_or(fallback));
}

// Sets the texts of the section, leaving out every text with a line break; returns the keys left out.
class Writer {
public:
    explicit Writer(CSimpleIniA& ini) : m_ini(ini) {}
    void text(const char* key, const std::string& value) {
        if (value.find_first_of("\r\n") != std::string::npos) {
            m_kept.push_back(key);
            return;
        }
        m_ini.SetValue(kSection, key, value.c_str());
    }
    const std::vector<std::string>& kept() const { return m_kept; }

private:
    CSimpleIniA& m_ini;
    std::vector<std::string> m_kept;
};

} // namespace

SettingsFile::SettingsFile(std::string programFolder)
    : m_programFolder(std::move(programFolder)), m_path(m_programFolder + "Config.ini") {}

Settings SettingsFile::load() const {
    CSimpleIniA ini;
    ini.SetUnicode(true);
    loadProfile(ini, m_path); // a missing file gives every default
    Reader read(ini);
    Settings s;
    s.autoDeletePhone = read.flag("AutoDeletePhone", true);
    s.mainPictuer = read.flag("MainPictuer", true);
    s.background = read.flag("Background", false);
    s.autoOpen = read.flag("AutoOpen", true);
    s.picWidth = read.text("PicWidth", "480");
    s.picHeight = read.text("PicHeight", "960");
    s.noSku = read.flag("NoSku", false);
    s.snap = read.text("Snap", "710");
    const std::string storedSaveDir = read.text("ImageSaveDir", m_programFolder);
    s.imageSaveDir = StripTrailingBackslash(storedSaveDir);
    if (!QByteArrayView(storedSaveDir).isValidUtf8()) {
        s.unusableSaveDir = storedSaveDir;
        s.imageSaveDir = StripTrailingBackslash(m_programFolder);
    }
    if (!isFolder(s.imageSaveDir))
        s.imageSaveDir = StripTrailingBackslash(m_programFolder);
    std::string downloadFolder = DownloadFolder(s.imageSaveDir);
    s.dirTag = read.text("DirTag", downloadFolder);
    s.dirOut = read.text("DirOut", downloadFolder);
    return s;
}

std::optional<std::string> SettingsFile::save(const Settings& s) const {
    // Read the file again so that what others wrote to keys we do not own since the start stays.
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    loadProfile(ini, m_path);
    auto flag = [](bool on) { return on ? "1" : "0"; };
    ini.SetValue(kSection, "AutoDeletePhone", flag(s.autoDeletePhone));
    ini.SetValue(kSection, "MainPictuer", flag(s.mainPictuer));
    ini.SetValue(kSection, "Background", flag(s.background));
    ini.SetValue(kSection, "AutoOpen", flag(s.autoOpen));
    ini.SetValue(kSection, "PicWidth", integerText(s.picWidth, 480).c_str());
    ini.SetValue(kSection, "PicHeight", integerText(s.picHeight, 960).c_str());
    Writer write(ini);
    write.text("DirTag", s.dirTag);
    write.text("DirOut", s.dirOut);
    write.text("ImageSaveDir", s.imageSaveDir);
    ini.SetValue(kSection, "NoSku", flag(s.noSku));
    write.text("Snap", s.snap);
    std::string text;
    ini.Save(text);
    std::ofstream out(std::filesystem::u8path(m_path), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        return "Unable to write to " + m_path;
    if (!write.kept().empty()) {
        std::string text = kLineBreakText;
        for (const std::string& key : write.kept())
            text += (key == write.kept().front() ? "" : "、") + key;
        return text;
    }
    return std::nullopt;
}

} // namespace vorla
