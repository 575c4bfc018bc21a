#pragma once

#include <string>

// Facts about the running program that the platform's main bundle gives.
struct OIVMainBundleInfo {
  // The directory of the program, ending in "/".
  std::string bundlePath;
  std::string bundleIdentifier;
  // The build version ("CFBundleVersion").
  std::string bundleVersion;
};

class OIVMainBundle {
 public:
  // By default: the directory of the running executable, "com.zintra.orvanda"
  // and the build version given at compile time ("1" when none).
  static OIVMainBundleInfo current();
  // Start-up and tests may set other values.
  static void setCurrent(OIVMainBundleInfo info);
};
