#include "app/Logging/Host/OIVMainBundle.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#ifndef ORVANDA_BUNDLE_VERSION
#define ORVANDA_BUNDLE_VERSION "1"
#endif

namespace {

std::mutex& bundleMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::optional<OIVMainBundleInfo>& storedInfo() {
  static auto* info = new std::optional<OIVMainBundleInfo>;
  return *info;
}

OIVMainBundleInfo defaultInfo() {
  OIVMainBundleInfo info;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  info.bundlePath = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
  if (info.bundlePath.empty() || info.bundlePath.back() != '/') info.bundlePath += '/';
  info.bundleIdentifier = "com.zintra.orvanda";
  info.bundleVersion = ORVANDA_BUNDLE_VERSION;
  return info;
}

}  // namespace

OIVMainBundleInfo OIVMainBundle::current() {
  std::lock_guard<std::mutex> lock(bundleMutex());
  if (!storedInfo()) storedInfo() = defaultInfo();
  return *storedInfo();
}

void OIVMainBundle::setCurrent(OIVMainBundleInfo info) {
  std::lock_guard<std::mutex> lock(bundleMutex());
  storedInfo() = std::move(info);
}
