#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVBundle.h"

class EUKAccountID;
class EUKLogMetadata;

// Package names, version numbers, directories and small helpers of the flag
// system. Class operations only.
class ZAVMarrowickUtil {
 public:
  ZAVMarrowickUtil() = delete;

  // A new random UUID, upper-case, 36 characters.
  static std::string uuid();
  // Creates |directory| with its parents; true when it exists afterwards.
  static bool createDirectoryIfMissing(const std::filesystem::path& directory, std::optional<Error>* error);

  // The flag system's own package for this app: single-commit,
  // "com.zintra.ios.client.marrowick#<main bundle id>". Made once.
  static const std::string& marrowickPackageName();
  // Begins with "com.zintra.ios.client.marrowick" (any app of the group).
  static bool isMarrowickPackage(const std::optional<std::string>& packageName);

  // The root of the shared flag directory: the set directory, else the
  // common app-group container. Set at start-up, before first use.
  static void setDefaultDirectory(std::optional<std::filesystem::path> directory);
  static std::optional<std::filesystem::path> defaultMarrowickDirectory();
  // Once per process: the default directory becomes "ZAVMarrowick" in the
  // user caches directory (for programs without an app group). Without a
  // caches directory it logs "Could not create caches directory: %@" and
  // changes nothing.
  static void useLocalCachesDirectory();

  // The first "#" is followed by "@".
  static bool isMultiCommitPackage(std::string_view packageName);
  // "<package>#<@ when multi-commit><main app bundle id>".
  static std::string bundleNamespacedPackage(std::string_view package, bool multiCommitMode);
  static std::string bundleNamespacedPackage(std::string_view package, std::string_view customSubpackage,
                                             bool multiCommitMode);
  // The part before the first "#"; more than one "#" is error -1.
  static std::optional<std::string> staticPackageFromDynamicPackage(std::string_view packageName,
                                                                    std::optional<Error>* error);

  static bool isNoCommitError(const std::optional<Error>& error);
  static bool isNotRegisteredError(const std::optional<Error>& error);

  // The Tumo id of a signed-in account id, else "" (the logged-out user).
  static std::string obfuscatedTumoIDFromEUKAccountID(const EUKAccountID* accountID);

  // Names that come from the server or from shared files become file names
  // only when they are one safe path component: not empty, no "/", no NUL,
  // no "..", and not starting with "." (listings skip hidden files).
  static bool isSafeFileNameComponent(std::string_view name);

  // Bundles. The main app bundle is the running bundle, or, inside an app
  // extension, the enclosing ".app" bundle.
  static bool isAppExtensionBundle(const ZAVBundle& bundle);
  // The bundle at the nearest enclosing directory with extension "app";
  // empty when there is none. |bundleAt| describes the bundle at a path.
  static std::optional<ZAVBundle> mainAppBundleForBundle(
      const ZAVBundle& bundle, const std::function<ZAVBundle(const std::filesystem::path&)>& bundleAt = nullptr);
  // The running bundle; by default the executable's directory,
  // "com.zintra.orvanda", version "1". Start-up sets the real one before the
  // flag system is used.
  static ZAVBundle mainBundle();
  static void setMainBundle(ZAVBundle bundle);
  static ZAVBundle mainAppBundle();

  // Versions as integers: major * 10^(m+p) + minor * 10^p + patch, each part
  // clamped to its width; 0 when a width is 0 or the widths exceed 18.
  static int64_t intPow(int64_t base, int64_t power);
  static int64_t appVersionAsIntegerWithStandardWidth();
  static int64_t appVersionAsIntegerWithWidth(int64_t width);
  static int64_t appVersionAsIntegerWithMajorWidth(int64_t majorWidth, int64_t minorWidth, int64_t patchWidth);
  static int64_t appVersionAsIntegerWithStandardWidthFromString(std::string_view version);
  static int64_t appVersionAsInteger(std::string_view version, int64_t width);
  static int64_t appVersionAsInteger(std::string_view version, int64_t majorWidth, int64_t minorWidth,
                                     int64_t patchWidth);

  // The flag-sync endpoint (a setting): by default
  // "https://www.zintraapis.com/flagsandconfigs/v1/getFlagsAndConfigs".
  static std::string flagSyncServerURL();
  static void setFlagSyncServerURL(std::optional<std::string> url);

  // The build's baseline change number (fixed at build time; 0 when none).
  static int32_t baselineChangelistAsInt();
};

// Log metadata with the component "com.zintra.marrowick", made once.
std::shared_ptr<EUKLogMetadata> ZAVMarrowickLogMetadata();
