#include "tolvaneskit/System/Logging/BOJLoggingManager.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "media_extensions/logging/FileLogSink.h"
#include "platform/storage/PropertyValue.h"
#include "platform/storage/UserDefaults.h"
#include "rtc_base/logging.h"

namespace {

// Properties that describe only the running session; never saved.
const char* const kBOJNonPersistentPropertyNames[] = {"is_audio_only_mode"};

// Log file path -> the manager writing it. A path in here is "active".
struct BOJActiveLoggingSessions {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<BOJLoggingManager>> managers;
};

BOJActiveLoggingSessions& BOJActiveSessions() {
  static BOJActiveLoggingSessions* sessions = new BOJActiveLoggingSessions();
  return *sessions;
}

void BOJActivateLogPath(const std::string& path, const std::shared_ptr<BOJLoggingManager>& manager) {
  auto& sessions = BOJActiveSessions();
  std::lock_guard<std::mutex> lock(sessions.mutex);
  sessions.managers[path] = manager;
}

void BOJDeactivateLogPath(const std::string& path) {
  auto& sessions = BOJActiveSessions();
  std::lock_guard<std::mutex> lock(sessions.mutex);
  sessions.managers.erase(path);
}

bool BOJIsActiveLogPath(const std::string& path) {
  auto& sessions = BOJActiveSessions();
  std::lock_guard<std::mutex> lock(sessions.mutex);
  return sessions.managers.count(path) != 0;
}

std::shared_ptr<BOJLoggingManager> BOJActiveManagerForPath(const std::string& path) {
  auto& sessions = BOJActiveSessions();
  std::lock_guard<std::mutex> lock(sessions.mutex);
  auto it = sessions.managers.find(path);
  return it == sessions.managers.end() ? nullptr : it->second.lock();
}

// Case-insensitive order of log paths; their names sort by creation time.
bool BOJLogPathLess(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
  const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
  return less || (!greater && a < b);
}

// gzip (RFC 1952) at zlib's default level; nullopt with |error| on failure.
std::optional<std::string> BOJGzipLogBytes(const std::string& input, std::string* error) {
  z_stream stream{};
  int rc = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) {
    *error = "zlib error " + std::to_string(rc);
    return std::nullopt;
  }
  std::string out;
  out.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) {
    *error = "zlib error " + std::to_string(rc);
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

}  // namespace

std::shared_ptr<BOJLoggingManager> BOJLoggingManager::make(std::string tumoID, uint64_t maxLogSize,
                                                           bool bufferingEnabled,
                                                           std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider,
                                                           platform::dispatch::QueuePtr statisticsQueue) {
  std::shared_ptr<BOJLoggingManager> manager(
      new BOJLoggingManager(std::move(tumoID), maxLogSize, bufferingEnabled, std::move(logIDProvider)));
  manager->subscribe(std::move(statisticsQueue));
  return manager;
}

std::shared_ptr<BOJLoggingManager> BOJLoggingManager::make(std::string tumoID, bool bufferingEnabled,
                                                           std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider) {
  return make(std::move(tumoID), kDefaultMaxLogSize, bufferingEnabled, std::move(logIDProvider));
}

std::shared_ptr<BOJLoggingManager> BOJLoggingManager::make(std::string tumoID,
                                                           std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider) {
  return make(std::move(tumoID), true, std::move(logIDProvider));
}

BOJLoggingManager::BOJLoggingManager(std::string tumoID, uint64_t maxLogSize, bool bufferingEnabled,
                                     std::shared_ptr<BOJLoggingManagerLogIDSource> logIDProvider)
    : tumoID_(std::move(tumoID)),
      maxLogSize_(maxLogSize),
      bufferingEnabled_(bufferingEnabled),
      logIDProvider_(std::move(logIDProvider)) {}

void BOJLoggingManager::subscribe(platform::dispatch::QueuePtr statisticsQueue) {
  if (!logIDProvider_) return;
  if (!statisticsQueue) {
    statisticsQueue =
        platform::dispatch::DispatchQueue::create("statisticsQueue", platform::dispatch::QueueAttributes::serial(),
                                                  platform::dispatch::DispatchQueue::global(
                                                      platform::dispatch::QoS::Background));
  }
  std::weak_ptr<BOJLoggingManager> weak = weak_from_this();
  logIDProvider_->addSubscriber(
      weak, BOJLoggingManagerLogIDSource::Event::kActiveSessionInfoUpdated,
      [weak] {
        if (auto self = weak.lock()) self->handleActiveSessionInfoUpdatedEvent();
      },
      statisticsQueue);
  logIDProvider_->addSubscriber(
      weak, BOJLoggingManagerLogIDSource::Event::kTolvaneIDUpdated,
      [weak] {
        if (auto self = weak.lock()) self->handleTolvaneIDUpdated();
      },
      statisticsQueue);
}

BOJLoggingManager::~BOJLoggingManager() {
  auto cancel = [this] {
    if (!cancelAndDeleteDiagnosticLoggingSession()) {
      EUK_LOG_ERROR("cancelAndDeleteDiagnosticLoggingSession failed.");
    }
  };
  // An idle manager only prunes old files, which is safe anywhere; a running
  // session is torn down where the sessions live.
  if (!sink_ || platform::dispatch::isMainThread()) {
    cancel();
  } else {
    platform::dispatch::DispatchQueue::main()->sync(cancel);
  }
}

bool BOJLoggingManager::startDiagnosticLoggingSession() {
  if (sink_) {
    EUK_LOG_INFO("Asked to start a diagnostic logging session when one is already ongoing - Ignoring request.");
    return false;
  }
  auto dir = BOJLoggingManagerHelper::createDiagnosticLogDirectoryIfAbsentForTumoID(tumoID_,
                                                                                   BOJDiagnosticLogType::kCallLog);
  if (!dir) {
    EUK_LOG_ERROR("Creating the diagnostic log directory failed.");
    return false;
  }
  deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(tumoID_, BOJDiagnosticLogType::kCallLog);
  const std::string path =
      (*dir / BOJLoggingManagerHelper::uniqueLogFileNameForLogType(BOJDiagnosticLogType::kCallLog)).string();
  auto sink = std::make_unique<stennic::FileLogSink>(static_cast<size_t>(maxLogSize_));
  if (!sink->Open(path, "wb")) {
    EUK_LOG_ERROR("Unable to open diagnostic log file:[%@]", path);
    return false;
  }
  if (!bufferingEnabled_) sink->DisableBuffering();
  logFileFullPath_ = path;
  EUK_LOG_INFO("Writing diagnostic log to:[%@]", logFileFullPath_);
  properties_.clear();

  rtc::LogMessage::LogStartTime();
  rtc::LogMessage::LogThreads(true);
  rtc::LogMessage::LogTimestamps(true);
  sink_ = std::move(sink);
  rtc::LogMessage::AddLogToStream(sink_.get(), rtc::LS_INFO);
  BOJActivateLogPath(logFileFullPath_, shared_from_this());

  BOJLoggingManagerHelper::logStartInfo();
  logPropertyWithName("participant_log_id", logIDProvider_ ? logIDProvider_->participantLogID() : std::string());
  logPropertyWithName("local_session_id", logIDProvider_ ? logIDProvider_->localSessionID() : std::string());
  return true;
}

bool BOJLoggingManager::stopAndSaveDiagnosticLoggingSession() {
  if (!sink_) {
    EUK_LOG_INFO("No diagnostic logging in progress.");
    return false;
  }
  EUK_LOG_INFO("Stopping diagnostic logging and saving state to persistent storage.");
  deactivateLogFileWithFlush();
  EUK_LOG_INFO("Diagnostic logging stopped and saved.");
  savePersistentProperties();
  properties_.clear();
  deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(tumoID_, BOJDiagnosticLogType::kCallLog);
  return true;
}

bool BOJLoggingManager::cancelAndDeleteDiagnosticLoggingSession() {
  deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(tumoID_, BOJDiagnosticLogType::kCallLog);
  if (!sink_) {
    EUK_LOG_INFO("No diagnostic logging in progress.");
    return true;
  }
  deactivateLogFileWithoutFlush();
  properties_.clear();
  if (!BOJLoggingManagerHelper::deleteDiagnosticFileAtPath(logFileFullPath_)) {
    EUK_LOG_ERROR("deleteDiagnosticFile failed.");
    return false;
  }
  return true;
}

std::optional<std::string> BOJLoggingManager::diagnosticLogContents() {
  if (logFileFullPath_.empty()) {
    EUK_LOG_INFO("Diagnostic logging not started. No log contents to load.");
    return std::nullopt;
  }
  std::error_code ec;
  if (!std::filesystem::exists(logFileFullPath_, ec)) {
    EUK_LOG_INFO("File [%@] has already been deleted.", logFileFullPath_);
    return std::nullopt;
  }
  flush();
  return BOJLoggingManagerHelper::contentsOfLogFileAtPath(logFileFullPath_);
}

void BOJLoggingManager::logPropertyWithName(const std::string& name, const std::string& value) {
  properties_[name] = value.empty() ? std::string("<null>") : value;
  EUK_LOG_INFO("Property: %@ == %@", name, value);
}

void BOJLoggingManager::handleActiveSessionInfoUpdatedEvent() {
  if (!logIDProvider_) return;
  std::string sessionID = logIDProvider_->activeSessionID();
  std::weak_ptr<BOJLoggingManager> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, sessionID = std::move(sessionID)] {
    auto self = weak.lock();
    if (self && !sessionID.empty()) self->logPropertyWithName("cloud_session_id", sessionID);
  });
}

void BOJLoggingManager::handleTolvaneIDUpdated() {
  if (!logIDProvider_) return;
  std::string tolvaneID = logIDProvider_->tolvaneID();
  std::weak_ptr<BOJLoggingManager> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, tolvaneID = std::move(tolvaneID)] {
    auto self = weak.lock();
    if (self && !tolvaneID.empty()) self->logPropertyWithName("tolvane_id", tolvaneID);
  });
}

void BOJLoggingManager::flush() {
  if (sink_) sink_->Flush();
}

void BOJLoggingManager::deactivateLogFileWithFlush() { deactivate(true); }

void BOJLoggingManager::deactivateLogFileWithoutFlush() { deactivate(false); }

void BOJLoggingManager::deactivate(bool flush) {
  if (!sink_) return;
  if (flush) sink_->Flush();
  rtc::LogMessage::RemoveLogToStream(sink_.get());
  sink_.reset();
  BOJDeactivateLogPath(logFileFullPath_);
}

void BOJLoggingManager::savePersistentProperties() {
  for (const char* name : kBOJNonPersistentPropertyNames) properties_.erase(name);
  if (properties_.empty()) return;
  platform::storage::PropertyDictionary saved;
  for (const auto& [name, value] : properties_) saved.emplace(name, platform::storage::PropertyValue(value));
  auto defaults = platform::storage::UserDefaults::standard();
  if (!defaults->setDictionary(logFileFullPath_, std::move(saved))) {
    EUK_LOG_ERROR("Failed to save the diagnostic log properties of [%@]", logFileFullPath_);
  }
  defaults->synchronize();
}

std::optional<BOJLoggingManager::Properties> BOJLoggingManager::mostRecentDiagnosticPropertiesForTumoID(
    const std::string& tumoID, std::optional<Date> noOlderThan) {
  auto path = cleanUpAndGetPathToMostRecentLogForTumoID(tumoID, noOlderThan, BOJDiagnosticLogType::kCallLog);
  if (!path) return std::nullopt;
  if (auto manager = BOJActiveManagerForPath(*path)) return manager->properties_;
  auto saved = platform::storage::UserDefaults::standard()->dictionaryForKey(*path);
  if (!saved) return std::nullopt;
  Properties properties;
  for (const auto& [name, value] : *saved) {
    if (const std::string* text = value.asString()) properties.emplace(name, *text);
  }
  return properties;
}

std::optional<std::string> BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID(
    const std::string& tumoID, std::optional<Date> noOlderThan) {
  if (tumoID.empty()) return std::nullopt;
  auto path = cleanUpAndGetPathToMostRecentLogForTumoID(tumoID, noOlderThan, BOJDiagnosticLogType::kCallLog);
  if (!path) return std::nullopt;
  if (auto manager = BOJActiveManagerForPath(*path)) manager->flush();
  return BOJLoggingManagerHelper::contentsOfLogFileAtPath(*path);
}

std::optional<std::string> BOJLoggingManager::mostRecentRTCEventLogContentsForTumoID(const std::string& tumoID) {
  auto path = cleanUpAndGetPathToMostRecentLogForTumoID(tumoID, std::nullopt, BOJDiagnosticLogType::kRTCEventLog);
  auto bytes = BOJLoggingManagerHelper::contentsOfBinaryLogFileAtPath(path.value_or(""));
  if (!bytes || bytes->empty()) {
    EUK_LOG_ERROR("Failed to gzip-compress contents of log file [%@] as no bytes were found at that path",
                  path.value_or(""));
    return std::nullopt;
  }
  std::string error;
  auto compressed = BOJGzipLogBytes(*bytes, &error);
  if (!compressed) {
    EUK_LOG_ERROR("Failed to gzip-compress contents of log file [%@] with error:[%@]", *path, error);
  }
  return compressed;
}

std::optional<std::string> BOJLoggingManager::uniqueRTCEventLogFilenameForTumoID(const std::string& tumoID) {
  auto dir = BOJLoggingManagerHelper::createDiagnosticLogDirectoryIfAbsentForTumoID(
      tumoID, BOJDiagnosticLogType::kRTCEventLog);
  if (!dir) {
    EUK_LOG_ERROR("Creating the RTCEvent log directory failed");
    return std::nullopt;
  }
  return (*dir / BOJLoggingManagerHelper::uniqueLogFileNameForLogType(BOJDiagnosticLogType::kRTCEventLog)).string();
}

std::optional<std::string> BOJLoggingManager::cleanUpAndGetPathToMostRecentLogForTumoID(
    const std::string& tumoID, std::optional<Date> noOlderThan, BOJDiagnosticLogType logType) {
  std::string mostRecent;
  deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(tumoID, &mostRecent, logType);
  if (mostRecent.empty()) return std::nullopt;
  if (noOlderThan && isLogFile(mostRecent, *noOlderThan)) return std::nullopt;
  return mostRecent;
}

bool BOJLoggingManager::isLogFile(const std::string& path, Date olderThan) {
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  const auto modifiedSys = std::chrono::file_clock::to_sys(modified);
  return modifiedSys < olderThan;
}

void BOJLoggingManager::deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(const std::string& tumoID,
                                                                                  BOJDiagnosticLogType logType) {
  deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(tumoID, nullptr, logType);
}

void BOJLoggingManager::deleteInactiveLoggingSessionsExceptMostRecentOneForTumoID(const std::string& tumoID,
                                                                                  std::string* mostRecentLogPath,
                                                                                  BOJDiagnosticLogType logType) {
  std::vector<std::string> all = BOJLoggingManagerHelper::allLogsForTumoID(tumoID, logType);
  if (mostRecentLogPath) {
    std::sort(all.begin(), all.end(), BOJLogPathLess);
    *mostRecentLogPath = all.empty() ? std::string() : all.back();
  }
  std::vector<std::string> inactive;
  for (auto& path : all) {
    if (!BOJIsActiveLogPath(path)) inactive.push_back(std::move(path));
  }
  std::sort(inactive.begin(), inactive.end(), BOJLogPathLess);
  if (inactive.size() < 2) return;
  auto defaults = platform::storage::UserDefaults::standard();
  for (size_t i = 0; i + 1 < inactive.size(); ++i) {
    BOJLoggingManagerHelper::deleteDiagnosticFileAtPath(inactive[i]);
    defaults->removeObjectForKey(inactive[i]);
  }
  defaults->synchronize();
}
