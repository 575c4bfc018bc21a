#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Values that differ between builds of the host, set at configure time (see
// this folder's CMakeLists.txt). Tests build their own.
struct QEMBuildSettings {
  // The app group the app shares with its extensions.
  std::string sharedAppGroup;
  // Server API keys (39 characters): A for growth, its notifications client
  // and app switching; B for the notification registration.
  std::string apiKeyA;
  std::string apiKeyB;
  // Scheme and host of the maker's APIs and OAuth scopes, without a trailing
  // slash ("https://api.example.com").
  std::string apiHost;
  // Scheme and host of the maker's help pages.
  std::string helpHost;
  // The app's page in the platform's app store.
  std::string appStorePageURL;
  // Secret-store access group of the notification payload keys.
  std::string notificationKeychainAccessGroup;

  // The settings this program was built with.
  static const QEMBuildSettings& current();
};

// What the running program's bundle says about itself.
struct QEMBundleInfo {
  // Absent when the build sets none.
  std::optional<std::string> bundleName;
  // The build version ("major.minor.patch").
  std::string bundleVersion;
  // Where the program's resources (string tables) are.
  std::filesystem::path resourcesDirectory;

  // By default the build's values and <program directory>/Resources.
  static QEMBundleInfo current();
  // Tests and start-up may set other values; nullopt restores the default.
  static void setCurrent(std::optional<QEMBundleInfo> info);
};
