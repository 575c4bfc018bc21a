#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

#include <rtc_base/logging.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "tolvaneskit/Categories/BOJVersion.h"

namespace {

constexpr const char* kBOJLogComponent = "OrvandaKit";

std::atomic<bool> gBOJEUKLoggerEnabled{false};

}  // namespace

std::shared_ptr<EUKLogMetadata> BOJLogMetadata() {
  static auto* metadata = new std::shared_ptr<EUKLogMetadata>(EUKLogMetadata::metadataWithComponent(kBOJLogComponent));
  return *metadata;
}

const char* BOJFileBaseName(const char* path) {
  if (!path) return "";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void BOJLogToWebRTC(const std::string& fileName, int line, const std::string& message) {
  // libwebrtc keeps a view of the file name: it must outlive the record.
  const std::string file = BOJBundleDisplayName() + ":" + fileName;
  rtc::LogMessage(file.c_str(), line, rtc::LS_INFO).stream() << message;
}

bool BOJIsEUKLoggerEnabled() { return gBOJEUKLoggerEnabled.load(std::memory_order_relaxed); }

void BOJEnableEUKLogger() {
  gBOJEUKLoggerEnabled.store(true, std::memory_order_relaxed);
  static std::once_flag once;
  std::call_once(once, [] { EUKLogMultiplexer::sharedInstance()->addSyncLogger(std::make_shared<BOJRTCLogger>()); });
}

BOJRTCLogger::BOJRTCLogger() : filter_(std::make_shared<EUKLogComponentFilter>(kBOJLogComponent)) {}

int BOJRTCLogger::severityForLevel(uint64_t level) {
  switch (level) {
    case EUKLogLevelDebug:
      return rtc::LS_VERBOSE;
    case EUKLogLevelError:
    case EUKLogLevelFault:
      return rtc::LS_ERROR;
    default:
      return rtc::LS_INFO;
  }
}

void BOJRTCLogger::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message) return;
  const std::string file = message->file().value_or("");
  const std::string text = message->function().value_or("") + ": " + message->formattedString().value_or("");
  // The multiplexer prints the line itself; libwebrtc must not echo it again.
  rtc::LogMessage::SetLogToStderr(false);
  rtc::LogMessage(file.c_str(), static_cast<int>(message->line()),
                  static_cast<rtc::LoggingSeverity>(severityForLevel(message->level())))
          .stream()
      << text;
  rtc::LogMessage::SetLogToStderr(true);
}
