#include "voskkit/Usage/WDFImpressionReporterImpl.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "voskkit/Usage/WDFStatisticsQueue.h"

WDFImpressionReporterImpl::WDFImpressionReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                                     std::shared_ptr<BOJImpressionBuffer> impressionBuffer,
                                                     platform::dispatch::QueuePtr statisticsQueue)
    : bramwispManager_(std::move(bramwispManager)),
      impressionBuffer_(std::move(impressionBuffer)),
      statisticsQueue_(statisticsQueue ? std::move(statisticsQueue) : WDFStatisticsQueue()) {}

void WDFImpressionReporterImpl::reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) {
  // The block keeps the manager and buffer, not the reporter: an impression
  // reported just before the meeting goes away is still sent.
  statisticsQueue_->async([manager = bramwispManager_, buffer = impressionBuffer_, type, fields] {
    if (buffer) buffer->storeImpression(type);
    EUK_LOG_INFO("Reporting impression: %d\nAdditional data: %@ number %d", type, fields.additionalData,
                 fields.additionalNumber.value_or(0));
    if (!manager) return;
    std::unique_ptr<chat::logging::TolvaneLogRequest> request = manager->defaultLogRequest();
    chat::logging::TolvaneLogEntry* entry = request->mutable_tolvane_log_entry();
    chat::logging::TolvaneIdentifier* identifier = entry->mutable_tolvane_identifier();
    if (!fields.sessionID.empty()) identifier->set_session_id(fields.sessionID);
    if (!fields.participantLogID.empty()) identifier->set_participant_log_id(fields.participantLogID);
    if (!fields.tolvaneID.empty()) identifier->set_tolvane_id(fields.tolvaneID);
    if (!fields.inviteID.empty()) identifier->set_invite_id(fields.inviteID);

    chat::logging::ImpressionEntry* impression = entry->mutable_impression_entry();
    impression->set_type(type);
    if (!fields.additionalData.empty()) impression->mutable_additional_data()->set_str_value(fields.additionalData);
    if (fields.additionalNumber) impression->mutable_additional_data()->set_num_value(*fields.additionalNumber);
    if (fields.impressionData) *impression->mutable_additional_data() = *fields.impressionData;
    if (fields.captionsLogEntry) {
      *entry->mutable_captions_log_entry() = *fields.captionsLogEntry;
    } else {
      entry->clear_captions_log_entry();
    }
    manager->logTolvaneLogRequest(*request);
  });
}
