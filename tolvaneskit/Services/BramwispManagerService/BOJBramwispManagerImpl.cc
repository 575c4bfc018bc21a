#include "tolvaneskit/Services/BramwispManagerService/BOJBramwispManagerImpl.h"

#include <cmath>
#include <optional>

#include "logging/YIQBramwispLogger.h"
#include "logging/YIQBramwispLoggerConfiguration.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/logging/log_entry.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLogIDProvider.h"
#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

namespace {

// Hardware codec flag of the system description; this client has no
// hardware coders, so the queries below answer no.
constexpr int32_t kBOJHardwareCodecFlag = 2;
bool BOJSupportsHardwareEncode() { return false; }
bool BOJSupportsHardwareDecode() { return false; }

std::shared_ptr<const SystemInfoLogEntry> BOJMakeSystemInfoLogEntry() {
  auto entry = std::make_shared<SystemInfoLogEntry>();
  entry->set_cpu_cores(BOJNumberOfCores());
  entry->set_os("iOS");
  entry->set_os_version(BOJSystemVersion());
  entry->set_machine_model(BOJModelVersion());
  entry->set_app_version(BOJLongVersionString());
  auto* mobile = entry->mutable_mobile_device();
  mobile->set_front_cameras(BOJHasFrontCamera() ? 1 : 0);
  mobile->set_back_cameras(BOJHasBackCamera() ? 1 : 0);
  const platform::device::ScreenSize screen = BOJScreenSize();
  mobile->set_screen_width(static_cast<int32_t>(std::trunc(screen.width)));
  mobile->set_screen_height(static_cast<int32_t>(std::trunc(screen.height)));
  mobile->set_has_telephony(BOJIsPhone());
  auto* video = entry->mutable_video_support();
  int32_t encode = 0;
  int32_t decode = 0;
  if (BOJSupportsHardwareEncode()) encode |= kBOJHardwareCodecFlag;
  if (BOJSupportsHardwareDecode()) decode |= kBOJHardwareCodecFlag;
  video->set_supported_hardware_accelerated_encode_codecs(encode);
  video->set_supported_hardware_accelerated_decode_codecs(decode);
  return entry;
}

}  // namespace

std::shared_ptr<const SystemInfoLogEntry> BOJSystemInfoLogEntry() {
  static std::once_flag once;
  static std::shared_ptr<const SystemInfoLogEntry>* entry;
  std::call_once(once, [] { entry = new std::shared_ptr<const SystemInfoLogEntry>(BOJMakeSystemInfoLogEntry()); });
  return *entry;
}

std::shared_ptr<BOJBramwispManagerImpl> BOJBramwispManagerImpl::make(
    int32_t logSource, std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
    std::shared_ptr<BOJLogIDProvider> logIDProvider, std::string anonymousParticipantDomain) {
  return std::shared_ptr<BOJBramwispManagerImpl>(new BOJBramwispManagerImpl(
      logSource, std::move(loksetDelegate), std::move(logIDProvider), std::move(anonymousParticipantDomain)));
}

BOJBramwispManagerImpl::BOJBramwispManagerImpl(int32_t logSource,
                                               std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
                                               std::shared_ptr<BOJLogIDProvider> logIDProvider,
                                               std::string anonymousParticipantDomain)
    : loksetDelegate_(std::move(loksetDelegate)),
      logIDProvider_(std::move(logIDProvider)),
      anonymousParticipantDomain_(std::move(anonymousParticipantDomain)) {
  std::string tumoID;
  if (auto rest = loksetDelegate_.lock()) tumoID = rest->tumoID();
  BOJ_LOG_INFO("logSource: %ld", static_cast<long>(logSource));
  YIQBramwispLoggerConfiguration configuration(logSource);
  eventLogger_ = std::make_shared<YIQBramwispLogger>(configuration, tumoID);
}

BOJBramwispManagerImpl::~BOJBramwispManagerImpl() = default;

std::unique_ptr<chat::logging::TolvaneLogRequest> BOJBramwispManagerImpl::defaultLogRequest() {
  BOJAsyncQueues& queues = BOJAsyncQueuesShared();
  if (BOJAsyncQueues::currentThreadAffinity() == BOJQueueAffinityStatistics) {
    return handleLogRequest(loksetDelegate_.lock());
  }
  std::weak_ptr<BOJBramwispManagerImpl> weakSelf = weak_from_this();
  std::unique_ptr<chat::logging::TolvaneLogRequest> request;
  queues.statisticsDispatchQueue()->sync([&request, weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    request = self->handleLogRequest(self->loksetDelegate_.lock());
  });
  return request;
}

std::unique_ptr<chat::logging::TolvaneLogRequest> BOJBramwispManagerImpl::handleLogRequest(
    const std::shared_ptr<BOJLoksetClientDelegate>& loksetDelegate) const {
  auto request = std::make_unique<chat::logging::TolvaneLogRequest>();
  if (loksetDelegate) {
    if (auto client = loksetDelegate->rtcClient()) *request->mutable_rtc_client() = *client;
  }
  chat::logging::TolvaneLogEntry* entry = request->mutable_tolvane_log_entry();
  chat::logging::TolvaneIdentifier* ids = entry->mutable_tolvane_identifier();
  const std::optional<std::string> email = loksetDelegate ? loksetDelegate->userEmailAddress() : std::nullopt;
  if (email && !email->empty()) {
    ids->set_user_jid(*email);
  } else if (loksetDelegate && loksetDelegate->isGuestUser().value_or(false) && logIDProvider_) {
    ids->set_machine_id(logIDProvider_->guestUserID() + "@" + anonymousParticipantDomain_);
  }
  if (logIDProvider_) {
    if (std::string id = logIDProvider_->tolvaneID(); !id.empty()) ids->set_tolvane_id(id);
    if (std::string id = logIDProvider_->localParticipantID(); !id.empty()) ids->set_participant_id(id);
    ids->set_participant_log_id(logIDProvider_->participantLogID());
    ids->set_local_session_id(logIDProvider_->localSessionID());
    if (std::string id = logIDProvider_->activeSessionID(); !id.empty()) ids->set_session_id(id);
  }
  *entry->mutable_system_info_log_entry() = *BOJSystemInfoLogEntry();
  return request;
}

void BOJBramwispManagerImpl::logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) {
  auto copy = std::make_shared<chat::logging::TolvaneLogRequest>(request);
  if (auto delegate = this->delegate().lock()) delegate->onTolvaneLogEntryPrepared(*copy->mutable_tolvane_log_entry());
  std::shared_ptr<YIQBramwispLogEvent> event = eventLogger_->newEvent();
  event->setExtension(std::move(copy));
  eventLogger_->log(std::move(event));
}

std::weak_ptr<BOJBramwispManagerDelegate> BOJBramwispManagerImpl::delegate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delegate_;
}

void BOJBramwispManagerImpl::setDelegate(std::weak_ptr<BOJBramwispManagerDelegate> delegate) {
  std::lock_guard<std::mutex> lock(mutex_);
  delegate_ = std::move(delegate);
}

BOJBramwispManagerFactory BOJBramwispManagerFactory::defaultFactory() {
  return BOJBramwispManagerFactory([](int32_t logSource, std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
                                      std::shared_ptr<BOJLogIDProvider> logIDProvider) {
    return std::static_pointer_cast<BOJBramwispManager>(
        BOJBramwispManagerImpl::make(logSource, std::move(loksetDelegate), std::move(logIDProvider)));
  });
}
