#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One crash annotation per flag package holding the package's experiment-ids
// string, so crash reports say which experiments were active. Entries are
// made on first use and never removed: the crash handler keeps their
// addresses for the life of the process.
class ZAVCrashpadAnnotation {
 public:
  static constexpr const char* kNamePrefix = "MarrowickExperimentIdsBase64-";
  static constexpr size_t kMaxNameLength = 255;
  static constexpr size_t kMaxValueLength = 1024;

  // Sets the package's annotation, or clears it for a missing or empty
  // string. A value over kMaxValueLength bytes clears it too (and is logged).
  static void setExperimentIdsBase64(const std::optional<std::string>& experimentIds, const std::string& identifier);
  // The current value; nothing when the package has no entry or it is empty.
  static std::optional<std::string> experimentIdsBase64ForIdentifier(const std::string& identifier);

  // The annotation name of |identifier|: the prefix and the identifier, cut
  // to kMaxNameLength bytes.
  static std::string annotationNameForIdentifier(std::string_view identifier);
  // The key under which the crash layer writes the value into reports. The
  // crash layer accepts short keys of [A-Za-z0-9._-] only, so package names
  // ("…#@bundle") are folded and a hash of the whole identifier keeps
  // packages apart.
  static std::string crashReportKeyForIdentifier(std::string_view identifier);
};
