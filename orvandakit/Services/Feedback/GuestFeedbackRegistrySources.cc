// The guest feedback's sources as this program has them: the registry's
// services where bound, the machine's devices from platform/device.

#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/AudioVideo/TUOAudioVideoInfo.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/BreakoutRooms/BreakoutRoomAPI.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/Feedback/TUOGuestFeedbackServiceImpl.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/SmallServices/SmallServiceInterfaces.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"
#include "platform/device/MediaDevices.h"
#include "qem/Services/BuildConfiguration/OrvandaKitConfiguration.h"

namespace {

std::vector<FeedbackDevice> AudioDeviceList(const std::vector<platform::device::AudioDevice>& devices) {
  std::vector<FeedbackDevice> list;
  for (const auto& device : devices) list.push_back({{{"id", device.id}, {"displayName", device.name}}});
  return list;
}

std::vector<FeedbackDevice> VideoDeviceList(const std::vector<platform::device::VideoDevice>& devices) {
  std::vector<FeedbackDevice> list;
  for (const auto& device : devices) {
    list.push_back({{{"id", device.id},
                     {"displayName", device.name},
                     {"modelID", device.modelID},
                     {"isConnected", device.isConnected ? "true" : "false"}}});
  }
  return list;
}

std::optional<GuestFeedbackCall> CallOf(const EUKAccountIDRef& accountID) {
  auto monitor = SRLOptionalService<OngoingCallMonitor>();
  const CallContextRef context = monitor ? monitor->ongoingCallContext() : nullptr;
  if (!context) return std::nullopt;
  GuestFeedbackCall call;
  call.status = context->status();
  const auto callID = context->callID();
  if (!callID) return call;
  const auto tags = SRLScopeTagSetCreateWithTwoTags(accountID, callID);
  if (auto provider = SRLOptionalService<BreakoutRoomInfoProvider>(tags)) {
    if (auto info = provider->breakoutRoomInfo()) {
      call.hasBreakoutSession = info->hasBreakoutState();
      call.currentBreakoutSessionID = info->currentBreakoutSessionID();
    }
  }
  if (auto state = SRLOptionalService<CallState>(tags)) {
    call.joinedAsCompanion = state->participationMode() == ParticipationMode::companion;
  }
  return call;
}

std::optional<GuestFeedbackAudioSession> AudioSession() {
  auto info = SRLOptionalService<TUOAudioVideoInfo>();
  if (!info) return std::nullopt;
  GuestFeedbackAudioSession session;
  session.systemAudioVolume = info->systemAudioVolume();
  session.category = info->category();
  session.categoryOptions = info->categoryOptions();
  session.mode = info->mode();
  session.isOtherAudioPlaying = info->isOtherAudioPlaying();
  session.audioState = info->audioState();
  session.recordPermission = info->recordPermission();
  session.isRtcAudioEnabled = info->isRtcAudioEnabled();
  session.wasQueuedCall = info->wasQueuedCall();
  session.callKitActiveCalls = info->callKitActiveCalls();
  session.callKitPendingCalls = info->callKitPendingCalls();
  return session;
}

GuestFeedbackSnapshot Snapshot(const EUKAccountIDRef& accountID) {
  GuestFeedbackSnapshot snapshot;
  const auto account = SRLScopeTagSetCreateWithOneTag(accountID);
  // The most recent call's values and the impression buffer's entries have
  // no reader in this build: both stay empty.
  snapshot.call = CallOf(accountID);
  const auto audio = platform::device::ListAudioDevices();
  snapshot.audioInputs = AudioDeviceList(audio.inputs);
  snapshot.audioOutputs = AudioDeviceList(audio.outputs);
  snapshot.videoInputs = VideoDeviceList(platform::device::ListVideoDevices());
  snapshot.audioSession = AudioSession();
  if (auto backends = SRLOptionalService<BackendConfig>(account)) {
    snapshot.masShard = std::to_string(static_cast<int64_t>(backends->masShard()));
    snapshot.kvozShard = std::to_string(static_cast<int64_t>(backends->kvozShard()));
    snapshot.mediaRouterShard = std::to_string(static_cast<int64_t>(backends->mediaRouterShard()));
  }
  auto configuration = SRLOptionalService<orvandakit_settings_deps::TUOAppConfiguration>();
  const auto channel = configuration ? AppChannelFromRaw(configuration->appChannel()) : std::nullopt;
  snapshot.appChannel = AppChannelDescription(channel.value_or(AppChannel::Unknown));
  if (auto experiments = SRLOptionalService<TUOExperimentsService>(account)) {
    snapshot.arePronounsMilestone1Enabled = experiments->arePronounsMilestone1Enabled();
  }
  return snapshot;
}

}  // namespace

TUOGuestFeedbackServiceImpl::Sources TUOGuestFeedbackRegistrySources(const EUKAccountIDRef& accountID) {
  TUOGuestFeedbackServiceImpl::Sources sources;
  sources.snapshot = [accountID] { return Snapshot(accountID); };
  sources.reportImpression = [accountID](int32_t impression) {
    auto impressions = SRLOptionalService<ImpressionService>(SRLScopeTagSetCreateWithOneTag(accountID));
    auto reporter = impressions ? impressions->impressionReporter() : nullptr;
    if (reporter) reporter->reportImpression(impression);
  };
  sources.resolveLogsUpload = [accountID]() -> std::function<void()> {
    auto upload = SRLOptionalService<DiagnosticLogsUploadService>(SRLScopeTagSetCreateWithOneTag(accountID));
    if (!upload) return nullptr;
    return [upload] { upload->submitLogs(); };
  };
  return sources;
}
