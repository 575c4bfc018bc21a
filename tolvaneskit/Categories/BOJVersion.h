#pragma once

// The program's bundle facts (identifier, versions, names) and the numbers
// the kit derives from them. Values are read once and cached; tests replace
// them with BOJSetMainBundleForTesting. Threading: any thread.

#include <cstdint>
#include <optional>
#include <string>

struct BOJBundleInfo {
  std::string bundleIdentifier;  // "CFBundleIdentifier"
  std::string shortVersion;      // "CFBundleShortVersionString"
  std::string version;           // "CFBundleVersion"
  std::string displayName;       // "CFBundleDisplayName"
  std::string name;              // "CFBundleName"
  std::string executable;        // "CFBundleExecutable"
};

// The running program's bundle: "com.zintra.orvanda", the build's version,
// the executable's file name.
BOJBundleInfo BOJMainBundle();
// nullopt restores the program's own values.
void BOJSetMainBundleForTesting(std::optional<BOJBundleInfo> info);

std::string BOJBundleID();
std::string BOJShortVersionString();
std::string BOJLongVersionString();
// The display name, or the bundle name when that is empty.
std::string BOJBundleDisplayName();
std::string BOJExecutableFileName();
int64_t BOJClientVersion();

// "a.b.c" → (a * 1000 + b) * 10^12 + c; parts beyond the third are ignored,
// missing ones count 0, non-numeric text counts 0.
int64_t BOJClientVersionFromString(const std::string& version);
// The last part of a version of exactly 3 or 4 integer parts; else nullopt.
std::optional<std::string> BOJBuildVersionFromString(const std::string& version);
