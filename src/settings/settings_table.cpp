#include "settings_table.h"

#include "capture_geometry.h"
#include "phone_panel.h"

#include <algorithm>
#include <stdexcept>

namespace vorla {

const std::vector<SettingRow>& settingsTable() {
    using enum SettingType;
    static const std::vector<SettingRow> table = {
        {"AutoDeletePhone", Flag, &Settings::autoDeletePhone, "1"},
        {"MainPictuer", Flag, &Settings::mainPictuer, "1"},
        {"Background", Flag, &Settings::background, "0"},
        {"AutoOpen", Flag, &Settings::autoOpen, "1"},
        {"PicWidth", Number, &Settings::picWidth, kPhoneWidthEntries[0], 4},
        {"PicHeight", Number, &Settings::picHeight, kPhoneDefaultHeight, 4},
        {"DirTag", JobFolder, &Settings::dirTag, ""},
        {"DirOut", JobFolder, &Settings::dirOut, ""},
        {"ImageSaveDir", SaveFolder, &Settings::imageSaveDir, ""},
        {"NoSku", Flag, &Settings::noSku, "0"},
        {"CutAtBlank", Flag, &Settings::cutAtBlank, "0"},
        {"NameColours", Flag, &Settings::nameColours, "0"},
        {"Snap", Text, &Settings::snap, std::to_string(kDefaultCaptureSize)},
        {"DownloadVideo", Flag, &Settings::downloadVideo, "0"},
    };
    return table;
}

namespace {

template <typename Field> const SettingRow& rowOf(Field field) {
    const std::vector<SettingRow>& table = settingsTable();
    auto row = std::find_if(table.begin(), table.end(), [field](const SettingRow& r) {
        const Field* own = std::get_if<Field>(&r.field);
        return own && *own == field;
    });
    if (row == table.end())
        throw std::logic_error("a field of Settings without a row in the settings table");
    return *row;
}

} // namespace

const SettingRow& settingRow(bool Settings::*field) {
    return rowOf(field);
}

const SettingRow& settingRow(std::string Settings::*field) {
    return rowOf(field);
}

} // namespace vorla
