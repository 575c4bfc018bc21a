#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"

// Where the crash handler writes the report of a crash: the report goes to
// "<directory>/<id><reportSuffix>" (written under a temporary name and
// renamed when complete); with a marker prefix, a file
// "<directory>/<markerPrefix><id>" naming the report follows it.
struct QEMCrashReportDestination {
  std::filesystem::path directory;
  std::string reportSuffix = ".crash";
  std::optional<std::string> markerPrefix;
};

inline constexpr const char* kQEMCrashHandlerErrorDomain = "com.zintra.qem.QEMCrashSignalHandler";
enum QEMCrashHandlerErrorCode : long {
  QEMCrashHandlerErrorDirectory = 1,
  QEMCrashHandlerErrorPath = 2,
  QEMCrashHandlerErrorSignal = 3,
};

// The process's crash handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// It runs on an alternate stack (so a stack overflow of the installing thread
// is still reported), writes the signal, the crashing thread, the crash
// annotations and a backtrace with async-signal-safe calls only, then hands
// the signal to the previous disposition so the process still dies of it.
class QEMCrashSignalHandler {
 public:
  static const std::vector<int>& handledSignals();

  // Installs the handlers, or points installed handlers at a new
  // destination. Everything the handler needs (paths, report id) is prepared
  // here.
  static std::optional<Error> install(const QEMCrashReportDestination& destination);
  // Restores the previous dispositions and alternate stack.
  static void uninstall();
  static bool isInstalled();
  // The id the next report will carry (32 lower-case hex digits).
  static std::string nextReportID();
};

// A new random identifier: 32 lower-case hexadecimal digits.
std::string QEMCrashNewReportID();
