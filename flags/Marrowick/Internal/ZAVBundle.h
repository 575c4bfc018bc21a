#pragma once

#include <filesystem>
#include <set>
#include <string>

// What the flag system needs of an application bundle: where it lives, its
// identifier, its build version and the keys of its information dictionary.
struct ZAVBundle {
  std::filesystem::path url;
  std::string bundleIdentifier;
  // The build version (the bundle-version key), not the short version.
  std::string bundleVersion;
  // Keys present in the bundle's information dictionary ("NSExtension" marks
  // an app extension).
  std::set<std::string> infoKeys;
};
