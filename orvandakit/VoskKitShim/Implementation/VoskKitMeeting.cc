#include "orvandakit/VoskKitShim/Implementation/VoskKitMeeting.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "orvandakit/VoskKitShim/API/VoskKitMeetingError.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJCaptures.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/CallSettings/WDFCallSettingsHelper.h"
#include "voskkit/Moderation/WDFPresentationHelper.h"
#include "voskkit/Signaling/WDFKnockingHelper.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"
#include "voskkit/Usage/WDFAbuseReport.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace vkm_v1 = zintra::rtc::meetings::v1;

class VoskKitMeetingKnockingHelper : public KnockingHelper {
 public:
  explicit VoskKitMeetingKnockingHelper(std::shared_ptr<WDFKnockingHelper> helper) : helper_(std::move(helper)) {}
  std::vector<WDFMeetingDeviceRef> knockingDevices() const override { return helper_->knockingDevices(); }
  void admit(const std::string& deviceID) override { helper_->admitKnockingDevice(deviceID); }
  void reject(const std::string& deviceID) override { helper_->rejectKnockingDevice(deviceID); }

 private:
  std::shared_ptr<WDFKnockingHelper> helper_;
};

class VoskKitMeetingPresentationHelper : public PresentationHelper {
 public:
  explicit VoskKitMeetingPresentationHelper(std::shared_ptr<WDFPresentationHelper> helper)
      : helper_(std::move(helper)) {}
  void startPresenting(Completion completion) override { helper_->startPresenting(orNothing(std::move(completion))); }
  void stopPresenting(Completion completion) override { helper_->stopPresenting(orNothing(std::move(completion))); }

 private:
  static Completion orNothing(Completion completion) {
    return completion ? std::move(completion) : [](bool) {};
  }
  std::shared_ptr<WDFPresentationHelper> helper_;
};

// The error of a device or space operation on a meeting without collections
// (never the case once the meeting is initialised).
Error voskKitMeetingNoCollectionError() { return Error("VoskKitShim.VoskKitMeeting", -1); }

WDFMeetingImplParams voskKitMeetingBaseParams(const VoskKitMeetingParams& params) {
  WDFMeetingImplParams base;
  base.meetingInfo = params.meetingInfo;
  base.delegate = params.delegate;
  base.dependencies = params.dependencies;
  base.joinLatencyMarkReporter = params.joinLatencyMarkReporter;
  // The reporter's usage-log manager is the meeting's too.
  if (params.joinLatencyMarkReporter) base.bramwispManager = params.joinLatencyMarkReporter->bramwispManager();
  base.call = params.call;
  return base;
}

}  // namespace

std::shared_ptr<VoskKitMeeting> VoskKitMeeting::make(VoskKitMeetingParams params) {
  auto meeting = std::make_shared<VoskKitMeeting>(std::move(params));
  if (!meeting->initialize()) return nullptr;
  return meeting;
}

VoskKitMeeting::VoskKitMeeting(VoskKitMeetingParams params)
    : WDFMeetingImpl(voskKitMeetingBaseParams(params)),
      joinInfo_(std::move(params.joinInfo)),
      experiments_(std::move(params.experiments)),
      dependencies_(std::move(params.dependencies)),
      vintaspeHelperFactory_(std::move(params.vintaspeHelperFactory)),
      renderers_(std::move(params.renderers)),
      joinLatencyMarkReporter_(std::move(params.joinLatencyMarkReporter)) {}

VoskKitMeeting::~VoskKitMeeting() { EUK_LOG_INFO("VoskKitMeeting deinit."); }

void VoskKitMeeting::forwardCallEvents() {
  auto c = call();
  if (!c || forwardingCallEvents_) return;
  forwardingCallEvents_ = true;
  MeetingInternal::forwardCallEvents(WDFMeetingImpl::shared_from_this(), *c);
}

// ---- State ----

std::optional<std::string> VoskKitMeeting::cloudSessionID() const {
  auto c = call();
  return c ? c->cloudSessionID() : std::nullopt;
}

std::optional<std::string> VoskKitMeeting::tolvaneID() const {
  auto c = call();
  return c ? c->tolvaneID() : std::nullopt;
}

std::shared_ptr<BOJAudioCapture> VoskKitMeeting::audioCapture() const {
  auto c = call();
  return c ? c->audioCapture() : nullptr;
}

std::shared_ptr<BOJVideoCapture> VoskKitMeeting::videoCapture() const {
  auto c = call();
  return c ? c->videoCapture() : nullptr;
}

void VoskKitMeeting::setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) {
  if (auto c = call()) c->setVideoCapture(std::move(capture));
}

std::shared_ptr<VideoViewControllerProvider> VoskKitMeeting::videoViewControllerProvider() {
  if (!videoViewControllerProvider_) {
    videoViewControllerProvider_ = VideoViewControllerProviderImpl::makeForMeeting(
        call(), experiments_, renderers_, VideoViewControllerProviderImpl::kMeetingCapacity);
  }
  return videoViewControllerProvider_;
}

void VoskKitMeeting::setVideoViewControllerProvider(std::shared_ptr<VideoViewControllerProvider> provider) {
  videoViewControllerProvider_ = std::move(provider);
}

bool VoskKitMeeting::isLowLightModeToggledOn() const {
  auto c = call();
  return c && c->isLowLightModeToggledOn();
}

void VoskKitMeeting::setLowLightModeToggledOn(bool on) {
  if (auto c = call()) c->setLowLightModeToggledOn(on);
}

// ---- Join, leave and lifecycle ----

void VoskKitMeeting::createVideoCapture() {
  if (auto c = call()) c->createVideoCapture();
}

void VoskKitMeeting::createMeetingDevice(std::function<void()> completion) {
  WDFMeetingImpl::createMeetingDevice(std::move(completion));
}

// Without a join target (a new meeting) the meeting object gets an empty
// one, which names nothing to resolve.
void VoskKitMeeting::join() { WDFMeetingImpl::join(joinInfo_.value_or(WDFMeetingJoinInfo())); }

void VoskKitMeeting::joinGreenroom() { WDFMeetingImpl::joinGreenroom(joinInfo_.value_or(WDFMeetingJoinInfo())); }

void VoskKitMeeting::updateJoinInfo(int32_t participationMode, bool areClientSidePronounsEnabled) {
  if (!joinInfo_) return;
  joinInfo_->participationMode = participationMode;
  joinInfo_->areClientSidePronounsEnabled = areClientSidePronounsEnabled;
}

// ---- Participants, devices and the space ----

bool VoskKitMeeting::isParticipantMuted(const std::string& participantID, int32_t mediaType) const {
  auto c = call();
  return c && c->isParticipantMuted(participantID, mediaType);
}

bool VoskKitMeeting::isVideoCroppable(const std::string& participantID) const {
  auto c = call();
  return c && c->isVideoCroppable(participantID);
}

std::shared_ptr<WDFDeviceCollection> VoskKitMeeting::deviceCollection() const {
  auto all = WDFMeetingImpl::collections();
  return all ? all->deviceCollection() : nullptr;
}

std::optional<std::string> VoskKitMeeting::localDeviceID() const {
  auto device = WDFMeetingImpl::localDevice();
  if (!device) return std::nullopt;
  return device->meeting_device_id();
}

Promise<Void> VoskKitMeeting::updateDevice(const vkm_v1::MeetingDevice& device, std::vector<std::string> maskPaths) {
  auto devices = deviceCollection();
  if (!devices) return Promise<Void>::withError(voskKitMeetingNoCollectionError());
  return devices->update(device, std::move(maskPaths))
      .then(platform::dispatch::DispatchQueue::main(), [](const WDFRequestResult&) {});
}

// A mute request by nobody would read as "no pending request" and clear one,
// so without a local device nothing is sent.
Promise<Void> VoskKitMeeting::muteRequestWithoutLocalDevice() {
  EUK_LOG_ERROR("VoskKitMeeting: Cannot ask a device to mute without a local device.");
  return Promise<Void>::withError(MakeVoskKitMeetingError(VoskKitMeetingError::muteFailed));
}

Promise<Void> VoskKitMeeting::muteAudio(const std::vector<std::string>& deviceIDs) {
  auto devices = deviceCollection();
  if (!devices) return Promise<Void>::withError(voskKitMeetingNoCollectionError());
  auto local = localDeviceID();
  if (!local) return muteRequestWithoutLocalDevice();
  // The desired state of every listed device: no id of its own.
  vkm_v1::MeetingDevice desired;
  desired.mutable_audio_mute_request()->set_by_meeting_device_id(*local);
  return devices->updateDevicesWithIDs(deviceIDs, desired, {"audio_mute_request.by_meeting_device_id"})
      .then(platform::dispatch::DispatchQueue::main(), [](const WDFRequestResult&) {});
}

Promise<Void> VoskKitMeeting::muteAudio(const std::string& deviceID) {
  auto local = localDeviceID();
  if (!local) return muteRequestWithoutLocalDevice();
  vkm_v1::MeetingDevice device;
  device.set_meeting_device_id(deviceID);
  device.mutable_audio_mute_request()->set_by_meeting_device_id(*local);
  return updateDevice(device, {});
}

Promise<Void> VoskKitMeeting::setParticipationState(int32_t state) {
  vkm_v1::MeetingDevice device;
  if (auto local = localDeviceID()) device.set_meeting_device_id(*local);
  device.set_participation_state(static_cast<vkm_v1::ParticipationState>(state));
  return updateDevice(device, {});
}

Promise<Void> VoskKitMeeting::eject(const std::string& deviceID) {
  vkm_v1::MeetingDevice device;
  device.set_meeting_device_id(deviceID);
  device.set_join_state(vkm_v1::MeetingDevice::EJECTED);
  return updateDevice(device, {});
}

Promise<Void> VoskKitMeeting::blockUser(const std::string& userID) {
  auto devices = deviceCollection();
  if (!devices) return Promise<Void>::withError(voskKitMeetingNoCollectionError());
  return devices->blockUser(userID).then(platform::dispatch::DispatchQueue::main(), [](const WDFRequestResult&) {});
}

Promise<Void> VoskKitMeeting::respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID,
                                                         int32_t requestedMeetingRole,
                                                         const std::vector<int32_t>& ackOperationTypes) {
  vkm_v1::MeetingDevice device;
  if (auto local = localDeviceID()) device.set_meeting_device_id(*local);
  auto* request = device.mutable_role_change_request();
  request->set_requester_meeting_device_id(requesterMeetingDeviceID);
  request->set_requested_meeting_role(static_cast<vkm_v1::MeetingRole>(requestedMeetingRole));
  request->set_state(approve ? vkm_v1::MeetingDevice::RoleChangeRequest::APPROVED
                             : vkm_v1::MeetingDevice::RoleChangeRequest::DECLINED);
  for (int32_t type : ackOperationTypes) {
    auto* ack = device.add_ack_requirements();
    ack->set_ack_operation_type(static_cast<vkm_v1::AckOperationType>(type));
    ack->set_ack_state(vkm_v1::ACK_STATE_ACKED);
  }
  std::vector<std::string> mask{"role_change_request.state"};
  if (!ackOperationTypes.empty()) mask.push_back("ack_requirements");
  return updateDevice(device, std::move(mask));
}

Promise<VoskKitMeeting::MeetingSpaceRef> VoskKitMeeting::setClientSideEncryptionWrappedKey(
    const std::string& wrappedKey) {
  auto all = WDFMeetingImpl::collections();
  auto spaces = all ? all->spaceCollection() : nullptr;
  auto current = spaces ? spaces->resource() : nullptr;
  if (!current || current->meeting_space_id().empty()) {
    EUK_LOG_ERROR(
        "VoskKitMeeting: Failed to update space collection with ClientSideEncryption wrapped key. No meetingSpaceId "
        "is set.");
    return Promise<MeetingSpaceRef>::withError(MakeVoskKitMeetingError(VoskKitMeetingError::clientSideEncryption));
  }
  vkm_v1::MeetingSpace space;
  space.set_meeting_space_id(current->meeting_space_id());
  space.mutable_call_info()->mutable_cse_info()->set_wrapped_key(wrappedKey);
  Promise<MeetingSpaceRef> promise;
  spaces->update(space, {"call_info.cse_info.wrapped_key"},
                 [promise](WDFMeetingSpaceRef updated, std::optional<Error> error) {
                   if (error) {
                     EUK_LOG_ERROR("VoskKitMeeting: Failed to update space collection with ClientSideEncryption "
                                   "wrapped key.");
                     promise.reject(*error);
                   } else if (!updated) {
                     EUK_LOG_ERROR("VoskKitMeeting: Did not receive updated space when updating ClientSideEncryption "
                                   "wrapped key.");
                     promise.reject(MakeVoskKitMeetingError(VoskKitMeetingError::clientSideEncryption));
                   } else {
                     promise.resolve(std::move(updated));
                   }
                 });
  return promise;
}

// ---- Usage, abuse and diagnostics ----

void VoskKitMeeting::reportCallSurvey(const CallSurveyLogEntry& survey) {
  auto c = call();
  if (!c) return;
  WDFCallSurveyContext context;
  context.isLivestream = WDFMeetingImpl::isLivestream();
  context.cloudMediaSessionID = cloudMediaSessionID();
  context.meetingSpaceID = spaceId();
  auto all = WDFMeetingImpl::collections();
  auto spaces = all ? all->spaceCollection() : nullptr;
  if (auto space = spaces ? spaces->resource() : nullptr) context.meetingCode = space->meeting_code();
  if (auto info = meetingInfo()) {
    context.participantLogID = info->participantLogID;
    context.uuidPerAppInstall = info->uuidPerAppInstall.value_or("");
  }
  context.isGuestUser = isGuestUser();
  WDFReportCallSurvey(*c, survey, context);
}

Promise<Void> VoskKitMeeting::submitAbuseReport(const WDFAbuseReport& report) {
  std::weak_ptr<VoskKitMeeting> weak = sharedSelf();
  WDFMeetingAbuseRequests requests(requestSender(), impressionReporter(), [weak] {
    auto self = weak.lock();
    return self ? self->spaceId() : std::string();
  });
  return requests.submitAbuseReport(report);
}

Promise<std::string> VoskKitMeeting::requestAbuseVideoRecording() {
  std::weak_ptr<VoskKitMeeting> weak = sharedSelf();
  WDFMeetingAbuseRequests requests(requestSender(), impressionReporter(), [weak] {
    auto self = weak.lock();
    return self ? self->spaceId() : std::string();
  });
  return requests.requestAbuseVideoRecording();
}

// ---- Media switches ----

void VoskKitMeeting::prepareAudioScreenshare() {
  if (auto c = call()) c->prepareAudioScreenshare();
}

void VoskKitMeeting::setAudioMuted(bool muted) {
  auto c = call();
  if (auto capture = c ? c->audioCapture() : nullptr) capture->setMuted(muted);
}

void VoskKitMeeting::setVideoMuted(bool muted) {
  auto c = call();
  if (auto capture = c ? c->videoCapture() : nullptr) capture->setMuted(muted);
}

// ---- Helpers ----

std::shared_ptr<PresentationHelper> VoskKitMeeting::makePresentationHelper() {
  return std::make_shared<VoskKitMeetingPresentationHelper>(WDFPresentationHelper::initWithMeeting(sharedSelf()));
}

std::shared_ptr<CallSettingsHelper> VoskKitMeeting::makeCallSettingsHelper() {
  auto all = WDFMeetingImpl::collections();
  auto spaces = all ? all->spaceCollection() : nullptr;
  if (!spaces) return nullptr;
  return std::make_shared<WDFCallSettingsHelper>(std::move(spaces), impressionReporter());
}

std::shared_ptr<KnockingHelper> VoskKitMeeting::makeKnockingHelper() {
  auto devices = deviceCollection();
  if (!devices || !dependencies_) return nullptr;
  auto helper = dependencies_->makeKnockingHelper(std::move(devices));
  if (!helper) return nullptr;
  return std::make_shared<VoskKitMeetingKnockingHelper>(std::move(helper));
}
