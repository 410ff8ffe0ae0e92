#include "host_manifests.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <fstream>

namespace vorla {
namespace {

using nlohmann::json;

json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Chromium's id of an unpacked extension with a "key": the first 16 bytes of the SHA-256 of the key, each half
// byte written as a letter from "a" to "p".
std::string chromiumId(const std::string& base64Key) {
    std::string der(base64Key.size(), '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                        reinterpret_cast<const unsigned char*>(base64Key.data()), static_cast<int>(base64Key.size()));
    der.resize(static_cast<std::size_t>(length) - std::count(base64Key.end() - 2, base64Key.end(), '='));
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(der.data()), der.size(), digest);
    std::string id;
    for (int i = 0; i < 16; ++i) {
        id += static_cast<char>('a' + (digest[i] >> 4));
        id += static_cast<char>('a' + (digest[i] & 0xf));
    }
    return id;
}

TEST(HostManifestsTest, TheHostAdmitsOurExtensionAloneInEachBrowser) {
    const json chromium = json::parse(HostManifest(BrowserKind::Chromium, "/usr/bin/vorla-browser-host"));
    EXPECT_EQ(chromium["name"], kHostName);
    EXPECT_EQ(chromium["type"], "stdio");
    EXPECT_EQ(chromium["path"], "/usr/bin/vorla-browser-host");
    EXPECT_EQ(chromium["allowed_origins"], json({"chrome-extension://" + std::string(kChromiumExtensionId) + "/"}));
    EXPECT_FALSE(chromium.contains("allowed_extensions"));
    const json firefox = json::parse(HostManifest(BrowserKind::Firefox, "/usr/bin/vorla-browser-host"));
    EXPECT_EQ(firefox["allowed_extensions"], json({kFirefoxExtensionId}));
    EXPECT_FALSE(firefox.contains("allowed_origins"));
}

TEST(HostManifestsTest, TheExtensionsManifestsCarryTheIdsTheHostAdmits) {
    const std::string browser = std::string(VORLA_SOURCE_DIR) + "/browser/";
    const json chromium = readJson(browser + "manifest.chromium.json");
    EXPECT_EQ(chromiumId(chromium["key"]), kChromiumExtensionId);
    const json firefox = readJson(browser + "manifest.firefox.json");
    EXPECT_EQ(firefox["browser_specific_settings"]["gecko"]["id"], kFirefoxExtensionId);
    for (const json& manifest : {chromium, firefox}) {
        EXPECT_EQ(manifest["manifest_version"], 3);
        EXPECT_EQ(manifest["permissions"],
                  json({"nativeMessaging", "cookies", "scripting", "activeTab", "contextMenus"}));
        EXPECT_EQ(manifest["host_permissions"], chromium["host_permissions"]);
        EXPECT_EQ(manifest["host_permissions"].size(), 18u) << "the seventeen sites, Tmall HK apart";
    }
}

TEST(HostManifestsTest, RegisteringWritesTheUsersThreeFolders) {
    test::TempFolder home;
    const char* old = std::getenv("HOME");
    const std::string oldHome = old ? old : "";
    ::setenv("HOME", home.str().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const std::vector<std::filesystem::path> written = RegisterForUser("/opt/vorla/vorla-browser-host");
    ::setenv("HOME", oldHome.c_str(), 1);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(readJson(home.path() / ".config/chromium/NativeMessagingHosts/vorla.browser_host.json")["path"],
              "/opt/vorla/vorla-browser-host");
    EXPECT_TRUE(readJson(home.path() / ".config/google-chrome/NativeMessagingHosts/vorla.browser_host.json")
                    .contains("allowed_origins"));
    EXPECT_TRUE(readJson(home.path() / ".mozilla/native-messaging-hosts/vorla.browser_host.json")
                    .contains("allowed_extensions"));
}

} // namespace
} // namespace vorla
