#pragma once

#include <string>

namespace vorla {

// The values of the window's settings file that apply to the command line. The file is only read, never written.
struct WindowSettings {
    bool mainPictuer = true;
    bool background = false;
    bool autoDeletePhone = true;
    bool noSku = false;
    std::string picWidth = "480";
    std::string picHeight = "960";
};

// The settings of Config.ini in the folder (ending with a separator), as the window reads them.
WindowSettings ReadWindowSettings(const std::string& folder);

// The folder of the running program, ending with a separator: where the window keeps its Config.ini.
std::string ProgramFolder();

} // namespace vorla
