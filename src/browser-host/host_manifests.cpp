#include "host_manifests.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace vorla {

std::string HostManifest(BrowserKind kind, const std::filesystem::path& hostPath) {
    nlohmann::ordered_json manifest = {
        {"name", kHostName},
        {"description", "Vorla browser companion"},
        {"path", hostPath.string()},
        {"type", "stdio"},
    };
    if (kind == BrowserKind::Chromium)
        manifest["allowed_origins"] = {"chrome-extension://" + std::string(kChromiumExtensionId) + "/"};
    else
        manifest["allowed_extensions"] = {kFirefoxExtensionId};
    return manifest.dump(2) + "\n";
}

std::vector<ManifestFolder> UserManifestFolders(const std::filesystem::path& home,
                                                const std::filesystem::path& configHome) {
    return {{BrowserKind::Chromium, configHome / "chromium/NativeMessagingHosts"},
            {BrowserKind::Chromium, configHome / "google-chrome/NativeMessagingHosts"},
            {BrowserKind::Firefox, home / ".mozilla/native-messaging-hosts"}};
}

std::vector<std::filesystem::path> RegisterForUser(const std::filesystem::path& hostPath) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configHome =
        config != nullptr && *config == '/' ? std::filesystem::path(config) : std::filesystem::path(home) / ".config";
    std::vector<std::filesystem::path> written;
    for (const ManifestFolder& place : UserManifestFolders(home, configHome)) {
        std::error_code error;
        std::filesystem::create_directories(place.folder, error);
        const std::filesystem::path file = place.folder / (std::string(kHostName) + ".json");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << HostManifest(place.kind, hostPath);
        if (out.flush())
            written.push_back(file);
    }
    return written;
}

} // namespace vorla
