#pragma once

// Diagnostic logging of a call: while a session runs, everything that goes
// through WebRTC's log stream is written into a per-account file of bounded
// size (the first half keeps the session's beginning, the second half cycles
// through the newest output). The last session's file and a few named
// properties survive app launches; the file's text, or the gzip-compressed
// RTC event log, is handed to whoever uploads diagnostics.
//
// Threading: session operations, property logging and the static look-ups
// belong to the main thread. The log-id events arrive on the statistics
// queue and hop to the main queue before they write a property. WebRTC
// writes the file from any thread under its own log lock. Destroying a
// manager cancels and deletes an unsaved session, on the main thread (inline
// when already there).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/System/Logging/BOJLoggingManagerHelper.h"

namespace stennic {
class FileLogSink;
}  // namespace stennic

// What the logging manager needs of the call's log ids. Values may be empty.
class BOJLoggingManagerLogIDSource {
 public:
  enum class Event {
    kActiveSessionInfoUpdated,
    kTolvaneIDUpdated,
  };

  virtual ~BOJLoggingManagerLogIDSource() = default;
  virtual std::string participantLogID() const = 0;
  virtual std::string localSessionID() const = 0;
  virtual std::string tolvaneID() const = 0;
  // The session id of the active session information.
  virtual std::string activeSessionID() const = 0;
  // Calls |handler| on |queue| each time |event| is published, for as long as
  // |subscriber| lives.
  virtual void addSubscriber(std::weak_ptr<const void> subscriber, Event event, std::function<void()> handler,
                             platform::dispatch::QueuePtr queue) = 0;
};

class BOJLoggingManager : public std::enable_shared_from_this<BOJLoggingManager> {
 public:
  using Properties = std::map<std::string, std::string>;
  using Date = std::chrono::system_clock::time_point;

  static constexpr uint64_t kDefaultMaxLogSize = 0x600000;  // 6 MiB

  // |statisticsQueue| receives the log-id events; null makes a serial queue
  // of the manager's own.
  static std::shared_ptr<BOJLoggingManager> make(std::string tumoID, uint64_t maxLogSize, bool bufferingEnabled,
                                                 std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider,
                                                 platform::dispatch::QueuePtr statisticsQueue = nullptr);
  static std::shared_ptr<BOJLoggingManager> make(std::string tumoID, bool bufferingEnabled,
                                                 std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider);
  static std::shared_ptr<BOJLoggingManager> make(std::string tumoID,
                                                 std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider);

  ~BOJLoggingManager();
  BOJLoggingManager(const BOJLoggingManager&) = delete;
  BOJLoggingManager& operator=(const BOJLoggingManager&) = delete;

  // False when a session already runs or the file cannot be made (logged);
  // a failed start leaves the manager idle with its previous path.
  bool startDiagnosticLoggingSession();
  // Keeps the file and saves the persistent properties under its path.
  bool stopAndSaveDiagnosticLoggingSession();
  // Deletes the running session's file and drops its properties. True also
  // when no session runs.
  bool cancelAndDeleteDiagnosticLoggingSession();
  // The current (or last) session's file as text; nullopt (logged) when no
  // session was started or the file is gone or unreadable.
  std::optional<std::string> diagnosticLogContents();
  // An empty value is stored as "<null>".
  void logPropertyWithName(const std::string& name, const std::string& value);

  void handleActiveSessionInfoUpdatedEvent();
  void handleTolvaneIDUpdated();

  const std::string& logFileFullPath() const { return logFileFullPath_; }
  const std::string& tumoID() const { return tumoID_; }
  uint64_t maxLogSize() const { return maxLogSize_; }
  bool bufferingEnabled() const { return bufferingEnabled_; }
  bool isRunning() const { return sink_ != nullptr; }
  const Properties& properties() const { return properties_; }

  // The properties of the account's most recent call log: live ones while
  // its session runs, else those saved when it stopped.
  static std::optional<Properties> mostRecentDiagnosticPropertiesForTumoID(const std::string& tumoID,
                                                                           std::optional<Date> noOlderThan);
  static std::optional<std::string> mostRecentDiagnosticLogContentsForTumoID(const std::string& tumoID,
                                                                             std::optional<Date> noOlderThan);
  // gzip (RFC 1952) of the most recent RTC event log.
  static std::optional<std::string> mostRecentRTCEventLogContentsForTumoID(const std::string& tumoID);
  // A fresh path for an RTC event log, its directory made.
  static std::optional<std::string> uniqueRTCEventLogFilenameForTumoID(const std::string& tumoID);
  // Deletes inactive logs but the newest; returns the newest path of all
  // (perhaps an active one) when it is not older than |noOlderThan|.
  static std::optional<std::string> cleanUpAndGetPathToMostRecentLogForTumoID(const std::string& tumoID,
                                                                              std::optional<Date> noOlderThan,
                                                                              BOJDiagnosticLogType logType);
  // True when the file's modification date is earlier than |date|; an
  // unreadable date counts as not older.
  static bool isLogFile(const std::string& path, Date olderThan);
  static void deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(const std::string& tumoID,
                                                                        BOJDiagnosticLogType logType);
  static void deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(const std::string& tumoID,
                                                                        std::string* mostRecentLogPath,
                                                                        BOJDiagnosticLogType logType);

 private:
  BOJLoggingManager(std::string tumoID, uint64_t maxLogSize, bool bufferingEnabled,
                    std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider);
  void subscribe(platform::dispatch::QueuePtr statisticsQueue);
  void flush();
  void deactivateLogFileWithFlush();
  void deactivateLogFileWithoutFlush();
  void deactivate(bool flush);
  void savePersistentProperties();

  std::string logFileFullPath_;
  std::unique_ptr<stennic::FileLogSink> sink_;
  const std::string tumoID_;
  const uint64_t maxLogSize_;
  const bool bufferingEnabled_;
  Properties properties_;
  std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider_;
};
