#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

#include <mutex>
#include <system_error>

#ifndef ORVANDA_SHARED_APP_GROUP
#define ORVANDA_SHARED_APP_GROUP "group.com.zintra.meetings"
#endif
#ifndef ORVANDA_API_KEY_A
#define ORVANDA_API_KEY_A "OrvandaHostBuiltInApiKeyA00000000000000"
#endif
#ifndef ORVANDA_API_KEY_B
#define ORVANDA_API_KEY_B "OrvandaHostBuiltInApiKeyB00000000000000"
#endif
#ifndef ORVANDA_API_HOST
#define ORVANDA_API_HOST "https://api.zintra.com"
#endif
#ifndef ORVANDA_HELP_HOST
#define ORVANDA_HELP_HOST "https://support.zintra.com"
#endif
#ifndef ORVANDA_APP_STORE_PAGE_URL
#define ORVANDA_APP_STORE_PAGE_URL "https://apps.zintra.com/store/vosk?ls=1"
#endif
#ifndef ORVANDA_NOTIFICATION_KEYCHAIN_ACCESS_GROUP
#define ORVANDA_NOTIFICATION_KEYCHAIN_ACCESS_GROUP ""
#endif
#ifndef ORVANDA_BUNDLE_NAME
#define ORVANDA_BUNDLE_NAME "Orvanda"
#endif
#ifndef ORVANDA_HOST_BUNDLE_VERSION
#define ORVANDA_HOST_BUNDLE_VERSION "1"
#endif

namespace {

std::string withoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

std::mutex& bundleMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::optional<QEMBundleInfo>& storedBundleInfo() {
  static auto* info = new std::optional<QEMBundleInfo>;
  return *info;
}

std::filesystem::path programDirectory() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return executable.parent_path();
}

}  // namespace

const QEMBuildSettings& QEMBuildSettings::current() {
  static const QEMBuildSettings settings = [] {
    QEMBuildSettings s;
    s.sharedAppGroup = ORVANDA_SHARED_APP_GROUP;
    s.apiKeyA = ORVANDA_API_KEY_A;
    s.apiKeyB = ORVANDA_API_KEY_B;
    s.apiHost = withoutTrailingSlash(ORVANDA_API_HOST);
    s.helpHost = withoutTrailingSlash(ORVANDA_HELP_HOST);
    s.appStorePageURL = ORVANDA_APP_STORE_PAGE_URL;
    s.notificationKeychainAccessGroup = ORVANDA_NOTIFICATION_KEYCHAIN_ACCESS_GROUP;
    // The notification extension reads the keys the app stores, so by
    // default they share the app group.
    if (s.notificationKeychainAccessGroup.empty()) s.notificationKeychainAccessGroup = s.sharedAppGroup;
    return s;
  }();
  return settings;
}

QEMBundleInfo QEMBundleInfo::current() {
  std::lock_guard lock(bundleMutex());
  if (auto& stored = storedBundleInfo()) return *stored;
  QEMBundleInfo info;
  const std::string name = ORVANDA_BUNDLE_NAME;
  if (!name.empty()) info.bundleName = name;
  info.bundleVersion = ORVANDA_HOST_BUNDLE_VERSION;
  info.resourcesDirectory = programDirectory() / "Resources";
  return info;
}

void QEMBundleInfo::setCurrent(std::optional<QEMBundleInfo> info) {
  std::lock_guard lock(bundleMutex());
  storedBundleInfo() = std::move(info);
}
