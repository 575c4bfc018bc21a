#pragma once

// The one logging entry of the meeting client's own modules. It adds only the
// client's metadata (component "OrvandaKit") to each line and hands the line
// to the host's structured log entry, which sends it to the shared
// multiplexer; filtering and upload are the multiplexer's business.
//
//   orvandakit::Log::info([&] { return LogMessage{"CallContext: Joining the meeting: ",
//                                                 LogValue(code, DataClassification::serverKnownUserData)}; });
//   orvandakit::Log::error("Unable to find application window");
//
// Any thread may log. The message is built on every call (no level filter).

#include <memory>

#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/FrontEnd/Logger.h"
#include "qem/Libraries/Logging/QEMLog.h"

class EUKLogMetadata;

namespace orvandakit {

class Log : public qem::LogEntry<Log> {
 public:
  Log() = delete;

  // Made once for the process on first use, also when the first line comes
  // before anything else of the client has started.
  static std::shared_ptr<EUKLogMetadata> logMetadata();

  static void info(LogMessageArg message, LogCallSite site = LogCallSite::current()) {
    write(message, EUKLogLevelInfo, site);
  }
  static void error(LogMessageArg message, LogCallSite site = LogCallSite::current()) {
    write(message, EUKLogLevelError, site);
  }

  // A state that must not happen: the explanation at FAULT, then "Will go to
  // ResumableAssertDebugTrap" at INFO from the same place, then the debug
  // trap. Returns, so the caller goes on with its fallback.
  static void assertResumable(LogMessageArg message, LogCallSite site = LogCallSite::current()) {
    resumableAssert([&] { return message.get(); }, site.file, site.function, site.line);
  }

 private:
  static void write(const LogMessageArg& message, uint64_t level, const LogCallSite& site) {
    log(message.get(), level, site.file, site.function, site.line);
  }
};

}  // namespace orvandakit
