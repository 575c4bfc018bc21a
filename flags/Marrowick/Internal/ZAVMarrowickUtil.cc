#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/Internal/EUKAppGroups.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "platform/storage/DataRoot.h"

namespace {

constexpr char kMarrowickPackagePrefix[] = "com.zintra.ios.client.marrowick";
constexpr char kDefaultFlagSyncServerURL[] = "https://www.zintraapis.com/flagsandconfigs/v1/getFlagsAndConfigs";

struct ProcessState {
  std::mutex mutex;
  std::optional<std::filesystem::path> defaultDirectory;
  std::optional<ZAVBundle> mainBundle;
  std::optional<std::string> flagSyncServerURL;
};

ProcessState& state() {
  static ProcessState* s = new ProcessState();
  return *s;
}

ZAVBundle defaultMainBundle() {
  ZAVBundle bundle;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  bundle.url = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  bundle.bundleIdentifier = "com.zintra.orvanda";
  bundle.bundleVersion = "1";
  return bundle;
}

// Leading decimal digits (with an optional sign) as a signed 64-bit number;
// 0 when there are none. Saturates instead of overflowing.
int64_t leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  __int128 value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT64_MAX) value = static_cast<__int128>(INT64_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(value);
}

}  // namespace

std::string ZAVMarrowickUtil::uuid() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

bool ZAVMarrowickUtil::createDirectoryIfMissing(const std::filesystem::path& directory, std::optional<Error>* error) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (std::filesystem::is_directory(directory)) return true;
  if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(ec ? ec : std::make_error_code(std::errc::not_a_directory),
                                                                  directory.string());
  return false;
}

const std::string& ZAVMarrowickUtil::marrowickPackageName() {
  static const std::string* name = new std::string(bundleNamespacedPackage(kMarrowickPackagePrefix, false));
  return *name;
}

bool ZAVMarrowickUtil::isMarrowickPackage(const std::optional<std::string>& packageName) {
  return packageName && packageName->starts_with(kMarrowickPackagePrefix);
}

void ZAVMarrowickUtil::setDefaultDirectory(std::optional<std::filesystem::path> directory) {
  std::lock_guard lock(state().mutex);
  state().defaultDirectory = std::move(directory);
}

std::optional<std::filesystem::path> ZAVMarrowickUtil::defaultMarrowickDirectory() {
  {
    std::lock_guard lock(state().mutex);
    if (state().defaultDirectory) return state().defaultDirectory;
  }
  return EUKAppGroups::zintraSharedAppGroupContainer();
}

void ZAVMarrowickUtil::useLocalCachesDirectory() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::filesystem::path caches = platform::storage::userCachesDirectory();
    if (caches.empty() || !platform::storage::createPrivateDirectories(caches)) {
      Error error = ZAVMarrowickError::fileErrorWithSystemError(std::make_error_code(std::errc::no_such_file_or_directory),
                                                                caches.string());
      EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Could not create caches directory: %@",
                            error.description());
      return;
    }
    setDefaultDirectory(caches / "ZAVMarrowick");
  });
}

bool ZAVMarrowickUtil::isMultiCommitPackage(std::string_view packageName) {
  size_t hash = packageName.find('#');
  return hash != std::string_view::npos && hash + 1 < packageName.size() && packageName[hash + 1] == '@';
}

std::string ZAVMarrowickUtil::bundleNamespacedPackage(std::string_view package, bool multiCommitMode) {
  return bundleNamespacedPackage(package, mainAppBundle().bundleIdentifier, multiCommitMode);
}

std::string ZAVMarrowickUtil::bundleNamespacedPackage(std::string_view package, std::string_view customSubpackage,
                                                      bool multiCommitMode) {
  std::string name(package);
  name += '#';
  if (multiCommitMode) name += '@';
  name += customSubpackage;
  return name;
}

std::optional<std::string> ZAVMarrowickUtil::staticPackageFromDynamicPackage(std::string_view packageName,
                                                                             std::optional<Error>* error) {
  size_t first = packageName.find('#');
  if (first == std::string_view::npos) return std::string(packageName);
  if (packageName.find('#', first + 1) != std::string_view::npos) {
    ZAVMarrowickError::error(error, kZAVMarrowickErrorGeneric);
    return std::nullopt;
  }
  return std::string(packageName.substr(0, first));
}

bool ZAVMarrowickUtil::isNoCommitError(const std::optional<Error>& error) {
  return error && error->is(kZAVMarrowickErrorDomain, kZAVMarrowickErrorNoCommit);
}

bool ZAVMarrowickUtil::isNotRegisteredError(const std::optional<Error>& error) {
  return error && error->is(kZAVMarrowickErrorDomain, kZAVMarrowickErrorNotRegistered);
}

std::string ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(const EUKAccountID* accountID) {
  if (!accountID || !accountID->isTumoAccountID()) return "";
  auto* tumo = dynamic_cast<const EUKTumoAccountID*>(accountID);
  return tumo ? tumo->tumoID() : accountID->identifier();
}

bool ZAVMarrowickUtil::isSafeFileNameComponent(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find('/') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  return name.size() <= 255 - 3;  // room for ".pb"
}

bool ZAVMarrowickUtil::isAppExtensionBundle(const ZAVBundle& bundle) { return bundle.infoKeys.count("NSExtension") > 0; }

std::optional<ZAVBundle> ZAVMarrowickUtil::mainAppBundleForBundle(
    const ZAVBundle& bundle, const std::function<ZAVBundle(const std::filesystem::path&)>& bundleAt) {
  std::filesystem::path url = bundle.url;
  size_t steps = static_cast<size_t>(std::distance(url.begin(), url.end()));
  for (size_t i = 0; i < steps; ++i) {
    std::string extension = url.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".app") {
      if (bundleAt) return bundleAt(url);
      ZAVBundle found;
      found.url = url;
      return found;
    }
    if (!url.has_parent_path() || url.parent_path() == url) break;
    url = url.parent_path();
  }
  return std::nullopt;
}

ZAVBundle ZAVMarrowickUtil::mainBundle() {
  std::lock_guard lock(state().mutex);
  if (!state().mainBundle) state().mainBundle = defaultMainBundle();
  return *state().mainBundle;
}

void ZAVMarrowickUtil::setMainBundle(ZAVBundle bundle) {
  std::lock_guard lock(state().mutex);
  state().mainBundle = std::move(bundle);
}

ZAVBundle ZAVMarrowickUtil::mainAppBundle() {
  ZAVBundle running = mainBundle();
  if (!isAppExtensionBundle(running)) return running;
  std::optional<ZAVBundle> app = mainAppBundleForBundle(running);
  return app ? *app : running;
}

int64_t ZAVMarrowickUtil::intPow(int64_t base, int64_t power) {
  uint64_t result = 1;
  for (int64_t i = 0; i < power; ++i) result *= static_cast<uint64_t>(base);
  return static_cast<int64_t>(result);
}

int64_t ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth() {
  return appVersionAsIntegerWithMajorWidth(6, 6, 6);
}

int64_t ZAVMarrowickUtil::appVersionAsIntegerWithWidth(int64_t width) {
  return appVersionAsIntegerWithMajorWidth(width, width, width);
}

int64_t ZAVMarrowickUtil::appVersionAsIntegerWithMajorWidth(int64_t majorWidth, int64_t minorWidth,
                                                           int64_t patchWidth) {
  return appVersionAsInteger(mainAppBundle().bundleVersion, majorWidth, minorWidth, patchWidth);
}

int64_t ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidthFromString(std::string_view version) {
  return appVersionAsInteger(version, 6, 6, 6);
}

int64_t ZAVMarrowickUtil::appVersionAsInteger(std::string_view version, int64_t width) {
  return appVersionAsInteger(version, width, width, width);
}

int64_t ZAVMarrowickUtil::appVersionAsInteger(std::string_view version, int64_t majorWidth, int64_t minorWidth,
                                              int64_t patchWidth) {
  if (majorWidth <= 0 || minorWidth <= 0 || patchWidth <= 0) return 0;
  if (majorWidth + minorWidth + patchWidth > 18) return 0;
  if (version.empty()) return 0;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  auto clamp = [](int64_t value, int64_t width) { return std::min(value, intPow(10, width) - 1); };
  int64_t result = clamp(leadingInteger(parts[0]), majorWidth) * intPow(10, minorWidth + patchWidth);
  if (parts.size() > 1) result += clamp(leadingInteger(parts[1]), minorWidth) * intPow(10, patchWidth);
  if (parts.size() > 2) result += clamp(leadingInteger(parts[2]), patchWidth);
  return result;
}

std::string ZAVMarrowickUtil::flagSyncServerURL() {
  std::lock_guard lock(state().mutex);
  return state().flagSyncServerURL.value_or(kDefaultFlagSyncServerURL);
}

void ZAVMarrowickUtil::setFlagSyncServerURL(std::optional<std::string> url) {
  std::lock_guard lock(state().mutex);
  state().flagSyncServerURL = std::move(url);
}

#ifndef ORVANDA_BASELINE_CHANGELIST
#define ORVANDA_BASELINE_CHANGELIST 0
#endif

int32_t ZAVMarrowickUtil::baselineChangelistAsInt() { return ORVANDA_BASELINE_CHANGELIST; }

std::shared_ptr<EUKLogMetadata> ZAVMarrowickLogMetadata() {
  static const std::shared_ptr<EUKLogMetadata> metadata = EUKLogMetadata::metadataWithComponent("com.zintra.marrowick");
  return metadata;
}
