#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"

#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

BOJImpressionReporter::BOJImpressionReporter(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                             std::shared_ptr<BOJImpressionBuffer> impressionBuffer,
                                             platform::dispatch::QueuePtr statisticsQueue)
    : bramwispManager_(std::move(bramwispManager)),
      impressionBuffer_(std::move(impressionBuffer)),
      statisticsQueue_(std::move(statisticsQueue)) {}

void BOJImpressionReporter::post(std::function<void(BOJImpressionReporter&)> work) {
  statisticsQueue_->async([self = shared_from_this(), work = std::move(work)] { work(*self); });
}

void BOJImpressionReporter::reportImpression(
    int32_t impression, const std::string& sessionID,
    std::shared_ptr<const chat::logging::ImpressionEntry_ImpressionData> data) {
  post([impression, sessionID, data = std::move(data)](BOJImpressionReporter& self) {
    if (self.impressionBuffer_) self.impressionBuffer_->storeImpression(impression);
    if (!self.bramwispManager_) return;
    std::unique_ptr<chat::logging::TolvaneLogRequest> request = self.bramwispManager_->defaultLogRequest();
    if (!request) return;
    chat::logging::TolvaneLogEntry* entry = request->mutable_tolvane_log_entry();
    if (!sessionID.empty()) entry->mutable_tolvane_identifier()->set_session_id(sessionID);
    chat::logging::ImpressionEntry* impressionEntry = entry->mutable_impression_entry();
    impressionEntry->set_type(impression);
    if (data) *impressionEntry->mutable_additional_data() = *data;
    self.bramwispManager_->logTolvaneLogRequest(*request);
  });
}

void BOJImpressionReporter::reportUsageMetricEvent(int32_t eventID, int32_t histogramType, int32_t value) {
  post([eventID, histogramType, value](BOJImpressionReporter& self) {
    if (!self.bramwispManager_) return;
    std::unique_ptr<chat::logging::TolvaneLogRequest> request = self.bramwispManager_->defaultLogRequest();
    if (!request) return;
    chat::logging::ImpressionEntry* impressionEntry = request->mutable_tolvane_log_entry()->mutable_impression_entry();
    impressionEntry->set_type(kUsageMetricEventImpression);
    chat::logging::UsageMetricEventData* data = impressionEntry->mutable_uma_event_data();
    // The id travels as the 64-bit pattern of the signed argument.
    data->set_id(static_cast<uint64_t>(static_cast<int64_t>(eventID)));
    data->set_type(chat::logging::UsageMetricEventData_HistogramType_IsValid(histogramType)
                       ? static_cast<chat::logging::UsageMetricEventData_HistogramType>(histogramType)
                       : chat::logging::UsageMetricEventData::HISTOGRAM);
    data->set_value(value);
    self.bramwispManager_->logTolvaneLogRequest(*request);
  });
}

void BOJImpressionReporter::reportTimingLogEntry(std::shared_ptr<const chat::logging::TolvaneTimingLogEntry> entry,
                                                 const std::string& sessionID) {
  post([entry = std::move(entry), sessionID](BOJImpressionReporter& self) {
    if (!self.bramwispManager_) return;
    std::unique_ptr<chat::logging::TolvaneLogRequest> request = self.bramwispManager_->defaultLogRequest();
    if (!request) return;
    chat::logging::TolvaneLogEntry* logEntry = request->mutable_tolvane_log_entry();
    if (!sessionID.empty()) logEntry->mutable_tolvane_identifier()->set_session_id(sessionID);
    if (entry) *logEntry->mutable_client_timing() = *entry;
    self.bramwispManager_->logTolvaneLogRequest(*request);
  });
}
