#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The companion's names, fixed so that the host admits only our extension.
inline constexpr std::string_view kHostName = "vorla.browser_host";
inline constexpr std::string_view kChromiumExtensionId = "jgokeankkphcgjeekgnhggplbmlkbmoc"; // from the manifest's key
inline constexpr std::string_view kFirefoxExtensionId = "companion@vorla";

enum class BrowserKind { Chromium, Firefox };

// The native-messaging host manifest that registers the host program at `hostPath` for the browser kind:
// allowed_origins (Chromium, Chrome) or allowed_extensions (Firefox) name our extension alone.
std::string HostManifest(BrowserKind kind, const std::filesystem::path& hostPath);

// The folders of a user's home where the browsers look for host manifests: Chromium's and Chrome's
// NativeMessagingHosts under the configuration folder, and Firefox's ~/.mozilla/native-messaging-hosts.
struct ManifestFolder {
    BrowserKind kind;
    std::filesystem::path folder;
};
std::vector<ManifestFolder> UserManifestFolders(const std::filesystem::path& home,
                                                const std::filesystem::path& configHome);

// Writes the manifests for the host at hostPath into the user's folders; returns the files written.
std::vector<std::filesystem::path> RegisterForUser(const std::filesystem::path& hostPath);

} // namespace vorla
