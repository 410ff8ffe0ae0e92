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

FileLocations CommandLineFileLocations() {
    auto writable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    return ChooseFileLocations(ProgramFolder(), writable, userFolders());
}

} // namespace vorla
