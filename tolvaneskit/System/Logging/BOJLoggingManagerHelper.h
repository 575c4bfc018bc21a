#pragma once

// File-system work of the diagnostic logging sessions: where each account's
// logs live, their names, reading and deleting them, and the header written
// at the start of each call log.
//
// Layout: <user caches>/<root directory of the type>/<account id>/
//   <prefix>.<yyyy.MM.dd_HH.mm.ss.SSS>.log
// so the names of one type sort by creation time.
//
// Threading: stateless apart from the start-info provider (set it before
// sessions start); callable from any thread. Every failure is logged and
// turns into nullopt or false.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class BOJDiagnosticLogType : uint64_t {
  kCallLog = 0,
  kRTCEventLog = 1,
};

// What the header of a call log tells about the app and the device.
struct BOJDiagnosticStartInfo {
  std::string buildVersion;
  std::string modelVersion;
  std::string bundleID;
  std::string bundleVersion;
  std::string osVersion;
  bool hasBackCamera = false;
  bool hasFrontCamera = false;
  std::string localeName;
  bool isRetina = false;
  uint64_t usedMemory = 0;
  uint64_t freeMemory = 0;
  int64_t deviceMemoryClass = 0;
  uint64_t deviceCPUs = 0;
  bool isRTL = false;
  uint64_t activeCellularServices = 0;
};

class BOJLoggingManagerHelper {
 public:
  // The current local time in a pattern of the letters yyyy, MM, MMM, dd,
  // EEE, HH, mm, ss and SSS; every other character stands for itself.
  static std::string datetimeNowStringWithFormat(std::string_view format);
  static std::string uniqueLogFileNameForLogType(BOJDiagnosticLogType type);

  // nullopt for an unknown type or an account id that is not a plain file
  // name (empty, ".", "..", '/' or NUL), so no path leaves the root.
  static std::optional<std::filesystem::path> diagnosticLogsDirectoryForTumoID(std::string_view tumoID,
                                                                               BOJDiagnosticLogType type);
  static std::optional<std::filesystem::path> createDiagnosticLogDirectoryIfAbsentForTumoID(
      std::string_view tumoID, BOJDiagnosticLogType type);
  // Full paths of the entries whose names start with the type's prefix, in
  // directory order. An unreadable directory lists nothing (logged).
  static std::vector<std::string> allLogsForTumoID(std::string_view tumoID, BOJDiagnosticLogType type);

  // The file as UTF-8 text; nullopt (logged) when unreadable or not UTF-8.
  static std::optional<std::string> contentsOfLogFileAtPath(const std::string& path);
  static std::optional<std::string> contentsOfBinaryLogFileAtPath(const std::string& path);
  // A missing file counts as deleted.
  static bool deleteDiagnosticFileAtPath(const std::string& path);

  // "" for an unknown type.
  static std::string getDiagnosticLogFilePrefix(BOJDiagnosticLogType type);
  static std::string getDiagnosticsRootDirectoryName(BOJDiagnosticLogType type);

  // Writes the header lines through WebRTC's log at info severity.
  static void logStartInfo();
  static void logStartInfo(const BOJDiagnosticStartInfo& info);

  // Where the header's facts come from; the default reads what Linux tells
  // (uname, sysconf, the locale environment). An empty function restores it.
  static void setStartInfoProvider(std::function<BOJDiagnosticStartInfo()> provider);
  static BOJDiagnosticStartInfo defaultStartInfo();
};
