#include "voskkit/Usage/WDFBramwispManager.h"

#include "app/Logging/EUKLog.h"
#include "logging/YIQBramwispLogger.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/logic/envelopes_UsageLogRecord.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/Usage/WDFStatisticsQueue.h"
#include "voskkit/Values/WDFMeetingInfo.h"

std::shared_ptr<WDFBramwispManagerImpl> WDFBramwispManagerImpl::makeWithMeetingInfo(
    const WDFMeetingInfo& info, platform::dispatch::QueuePtr statisticsQueue) {
  return std::make_shared<WDFBramwispManagerImpl>(info.authDelegate, info.participantLogID,
                                                  info.uuidPerAppInstall.value_or(""), info.startAction,
                                                  info.logSource, std::move(statisticsQueue));
}

WDFBramwispManagerImpl::WDFBramwispManagerImpl(const std::shared_ptr<BOJLoksetClientDelegate>& loksetClientDelegate,
                                               std::string participantLogID, std::string uuidPerAppInstall,
                                               int32_t startAction, int32_t logSource,
                                               platform::dispatch::QueuePtr statisticsQueue)
    : statisticsQueue_(statisticsQueue ? std::move(statisticsQueue) : WDFStatisticsQueue()),
      participantLogID_(std::move(participantLogID)),
      uuidPerAppInstall_(std::move(uuidPerAppInstall)),
      startAction_(startAction) {
  std::optional<std::string> obfuscatedTumoID;
  if (loksetClientDelegate) {
    std::string tumoID = loksetClientDelegate->tumoID();
    if (!tumoID.empty()) obfuscatedTumoID = std::move(tumoID);
    std::optional<std::string> email = loksetClientDelegate->userEmailAddress();
    if (email && !email->empty()) userEmailAddress_ = std::move(*email);
    rtcClient_ = loksetClientDelegate->rtcClient();
    isGuestUser_ = loksetClientDelegate->isGuestUser().value_or(false);
  }
  bramwispLogger_ =
      std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(logSource), std::move(obfuscatedTumoID));
}

WDFBramwispManagerImpl::~WDFBramwispManagerImpl() = default;

void WDFBramwispManagerImpl::updateMeetingSpace(const zintra::rtc::meetings::v1::MeetingSpace& space) {
  // Weak: a manager gone before the block runs has nothing left to update.
  statisticsQueue_->async(
      [weakSelf = weak_from_this(), code = space.meeting_code(), spaceID = space.meeting_space_id()]() mutable {
        auto self = weakSelf.lock();
        if (!self) return;
        self->meetingCode_ = std::move(code);
        self->meetingSpaceID_ = std::move(spaceID);
      });
}

void WDFBramwispManagerImpl::setSystemInfoLogEntry(std::shared_ptr<const SystemInfoLogEntry> entry) {
  statisticsQueue_->async([weakSelf = weak_from_this(), entry = std::move(entry)]() mutable {
    if (auto self = weakSelf.lock()) self->systemInfoLogEntry_ = std::move(entry);
  });
}

std::unique_ptr<chat::logging::TolvaneLogRequest> WDFBramwispManagerImpl::defaultLogRequest() {
  auto request = std::make_unique<chat::logging::TolvaneLogRequest>();
  WDFRunSyncOnQueue(statisticsQueue_, [&] {
    if (rtcClient_) *request->mutable_rtc_client() = *rtcClient_;
    chat::logging::TolvaneLogEntry* entry = request->mutable_tolvane_log_entry();
    chat::logging::TolvaneIdentifier* identifier = entry->mutable_tolvane_identifier();
    if (isGuestUser_) {
      identifier->set_machine_id(uuidPerAppInstall_ + "@" + std::string(orvanda::envelopes::kAnonymousUserDomain));
    } else {
      identifier->set_user_jid(userEmailAddress_);
    }
    identifier->set_participant_log_id(participantLogID_);
    identifier->set_meeting_code(meetingCode_);
    identifier->set_meeting_space_id(meetingSpaceID_);
    if (systemInfoLogEntry_) *entry->mutable_system_info_log_entry() = *systemInfoLogEntry_;
    if (startAction_ != 0) {
      if (StartAction_IsValid(startAction_)) {
        entry->set_start_action(static_cast<StartAction>(startAction_));
      } else {
        EUK_LOG_ERROR("Unknown start action %d left out of the log request.", startAction_);
      }
    }
  });
  return request;
}

void WDFBramwispManagerImpl::logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) {
  std::shared_ptr<YIQBramwispLogEvent> event = bramwispLogger_->newEvent();
  event->setExtension(std::make_shared<chat::logging::TolvaneLogRequest>(request));
  // The event code is the impression type; the event class carries no code
  // field of its own, so it travels inside the extension.
  bramwispLogger_->log(std::move(event));
}
