#include "tolvaneskit/Categories/BOJVersion.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#ifndef ORVANDA_BUNDLE_VERSION
#define ORVANDA_BUNDLE_VERSION "1"
#endif

namespace {

std::mutex& BOJBundleMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::optional<BOJBundleInfo>& BOJStoredBundle() {
  static auto* info = new std::optional<BOJBundleInfo>;
  return *info;
}

BOJBundleInfo BOJProgramBundle() {
  BOJBundleInfo info;
  info.bundleIdentifier = "com.zintra.orvanda";
  info.version = ORVANDA_BUNDLE_VERSION;
  info.shortVersion = info.version;
  info.name = "Orvanda";
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  info.executable = ec ? std::string() : exe.filename().string();
  return info;
}

std::vector<std::string> BOJSplitVersion(const std::string& version) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Leading decimal digits, like NSString's integerValue (0 when none).
int64_t BOJLeadingInteger(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (INT64_MAX - 9) / 10) break;  // clamp absurd inputs instead of overflowing
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

bool BOJIsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

BOJBundleInfo BOJMainBundle() {
  std::lock_guard<std::mutex> lock(BOJBundleMutex());
  if (!BOJStoredBundle()) BOJStoredBundle() = BOJProgramBundle();
  return *BOJStoredBundle();
}

void BOJSetMainBundleForTesting(std::optional<BOJBundleInfo> info) {
  std::lock_guard<std::mutex> lock(BOJBundleMutex());
  BOJStoredBundle() = std::move(info);
}

std::string BOJBundleID() { return BOJMainBundle().bundleIdentifier; }
std::string BOJShortVersionString() { return BOJMainBundle().shortVersion; }
std::string BOJLongVersionString() { return BOJMainBundle().version; }
std::string BOJBundleDisplayName() {
  BOJBundleInfo info = BOJMainBundle();
  return info.displayName.empty() ? info.name : info.displayName;
}
std::string BOJExecutableFileName() { return BOJMainBundle().executable; }
int64_t BOJClientVersion() { return BOJClientVersionFromString(BOJLongVersionString()); }

int64_t BOJClientVersionFromString(const std::string& version) {
  std::vector<std::string> parts = BOJSplitVersion(version);
  // Unsigned arithmetic: absurd inputs wrap instead of being undefined.
  uint64_t v = static_cast<uint64_t>(BOJLeadingInteger(parts[0])) * 1000u;
  if (parts.size() >= 2) v += static_cast<uint64_t>(BOJLeadingInteger(parts[1]));
  v *= 1'000'000'000'000u;
  if (parts.size() >= 3) v += static_cast<uint64_t>(BOJLeadingInteger(parts[2]));
  return static_cast<int64_t>(v);
}

std::optional<std::string> BOJBuildVersionFromString(const std::string& version) {
  std::vector<std::string> parts = BOJSplitVersion(version);
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  for (const std::string& p : parts) {
    if (!BOJIsDigits(p)) return std::nullopt;
  }
  return std::to_string(BOJLeadingInteger(parts.back()));
}
