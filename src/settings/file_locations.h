#pragma once

#include <functional>
#include <string>

namespace vorla {

// Where the settings file lies and which folder the save folder starts from. A copy run from its build folder
// keeps both in the program folder; an installed copy cannot (or must not) write there, so it uses the user's
// own folders instead.
// Usage: FileLocations where = FindFileLocations(programFolder); SettingsFile file(where); ...
struct FileLocations {
    std::string settingsFolder; // with a trailing separator; Config.ini lies in it
    std::string saveFolder;     // the default save folder, with a trailing separator

    // Both in the program folder (with a trailing separator).
    static FileLocations beside(const std::string& programFolder) { return {programFolder, programFolder}; }
};

// The user's folders an installed copy uses, without trailing separators.
struct UserFolders {
    std::string config;   // the program's configuration folder (it may not exist yet)
    std::string pictures; // the user's pictures folder
};

// Whether the program may write into its folder; tests answer themselves.
using FolderWritable = std::function<bool(const std::string& folder)>;

// An installed copy is one whose folder is not writable, or one that sits in an installed layout
// (<prefix>/bin beside <prefix>/share/applications/vorla.desktop), as `cmake --install` into a home prefix leaves it.
bool IsInstalledCopy(const std::string& programFolder, const FolderWritable& writable);

// The locations for a copy in programFolder (with a trailing separator).
FileLocations ChooseFileLocations(const std::string& programFolder, const FolderWritable& writable,
                                  const UserFolders& user);

} // namespace vorla
