#include "command_line_locations.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vorla {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

UserFolders userFolders() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    return UserFolders{config + "/Vorla", home};
}

} // namespace

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : program.parent_path().string() + "/";
}

std::string WindowProgramFolder(const std::string& programFolder) {
    const std::filesystem::path own = std::filesystem::path(programFolder).parent_path();
    if (own.filename() != "cli")
        return programFolder;
    const std::filesystem::path app = own.parent_path() / "app";
    std::error_code error;
    return std::filesystem::is_regular_file(app / "vorla", error) ? app.string() + "/" : programFolder;
}

FileLocations CommandLineFileLocations() {
    auto writable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    return ChooseFileLocations(WindowProgramFolder(ProgramFolder()), writable, userFolders());
}

} // namespace vorla
