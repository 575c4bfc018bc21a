#include "communication/stennic/timing/empty_analytics_logger.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <rtc_base/logging.h>

#include "communication/stennic/api/platform_helper_interface.h"
#include "protos/wire/chat/logging/log_entry.pb.h"

namespace stennic {
namespace {

// The same form as the RPC debug texts; these messages hold no secrets.
std::string EmptyLoggerDebugText(const google::protobuf::Message& message) {
  return "<" + message.GetDescriptor()->full_name() + ">\n" + message.DebugString();
}

}  // namespace

void EmptyAnalyticsLogger::LogImpression(const std::string& session_id, int32_t impression) {
  RTC_LOG(LS_INFO) << "[Session: " << session_id << "] No analytics logger for impression: " << impression;
}

void EmptyAnalyticsLogger::LogImpression(const std::string& session_id, int32_t impression,
                                         const chat::logging::ImpressionEntry_ImpressionData& data) {
  RTC_LOG(LS_INFO) << "[Session: " << session_id << "] No analytics logger for impression: " << impression
                   << " data: " << EmptyLoggerDebugText(data);
}

void EmptyAnalyticsLogger::LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry,
                                          const std::string& session_id) {
  RTC_LOG(LS_INFO) << "[Session: " << session_id
                   << "] No analytics logger for TolvaneTimingLogEntry: " << EmptyLoggerDebugText(entry);
}

void EmptyAnalyticsLogger::BeginSection(const std::string&) {}

void EmptyAnalyticsLogger::EndSection(const std::string&) {}

std::unique_ptr<AnalyticsLogger> CreateAnalyticsLogger(PlatformHelperInterface* platform_helper) {
  if (platform_helper != nullptr) {
    if (std::unique_ptr<AnalyticsLogger> logger = platform_helper->NewAnalyticsLogger()) return logger;
  }
  return std::make_unique<EmptyAnalyticsLogger>();
}

}  // namespace stennic
