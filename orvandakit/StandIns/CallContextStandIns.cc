#include "orvandakit/StandIns/CallContextStandIns.h"

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/DisplayNameManager/CallContextBridge/GuestDisplayNameBridge.h"
#include "orvandakit/Services/DisplayNameManager/DisplayNameManagerImpl.h"
#include "orvandakit/Services/PermissionManager/CallContextBridge/CallContextPermissionBridge.h"
#include "orvandakit/Services/PermissionManager/Implementation/PermissionManagerBindings.h"

namespace stand_ins {

void AudioManagerStandIn::setCallStatus(int32_t status) {
  callStatus_ = status;
  EUK_LOG_INFO("AudioManager (stand-in): call status %d", status);
}

void CallKitManagerStandIn::reportOutgoingConference(const CallContextRef&) {
  EUK_LOG_INFO("CallKitManager (stand-in): outgoing conference reported");
}

void AVMuteStateStandIn::setIsAudioEnabledByUser(bool enabled) {
  if (audioEnabled_ == enabled) return;
  audioEnabled_ = enabled;
  publishEvent(std::make_shared<AudioStateChangedEvent>(enabled));
}

void AVMuteStateStandIn::setHasAudioPrivilege(bool value) {
  if (value) return;
  setIsAudioEnabledByUser(false);
}

void AVMuteStateStandIn::setIsSharingScreen(bool sharing) {
  EUK_LOG_INFO("AVMuteState (stand-in): sharing screen %@", std::string(sharing ? "true" : "false"));
}

void ScreenSharingManagerStandIn::setScreenSharingState(ScreenSharingState state) {
  const ScreenSharingState old = state_;
  state_ = state;
  publishEvent(std::make_shared<screen_capture_deps::ScreenSharingStateChangedEvent>(old, state));
}

void ScreenSharingManagerStandIn::setAudioTargetSampleRate(double rate) {
  EUK_LOG_INFO("ScreenSharingManager (stand-in): audio target sample rate %@", std::to_string(rate));
}

void ScreenSharingManagerStandIn::setCallInformation(const MeetingUUID& callUUID, bool sharingAllowed,
                                                     const std::string& portName) {
  callUUID_ = callUUID;
  enabled_ = sharingAllowed;
  portName_ = portName;
}

void ScreenSharingManagerStandIn::resetCallInformation() {
  callUUID_.reset();
  enabled_ = false;
  portName_ = "IPCBroadcastPortName";
}

void LatencyMarkReporterStandIn::addMark(int32_t mark) { EUK_LOG_DEBUG("Join latency (stand-in): mark %d", mark); }
void LatencyMarkReporterStandIn::addAction(int32_t action) {
  EUK_LOG_DEBUG("Join latency (stand-in): action %d", action);
}
void LatencyMarkReporterStandIn::sendReport() { EUK_LOG_DEBUG("Join latency (stand-in): report"); }

Promise<std::vector<call_context_deps::InviteResponse>> InviteManagerStandIn::invite(
    const std::vector<std::string>& callees) {
  EUK_LOG_INFO("InviteManager (stand-in): %d invitation(s) sent", static_cast<int32_t>(callees.size()));
  return Promise<std::vector<call_context_deps::InviteResponse>>::withValue(
      std::vector<call_context_deps::InviteResponse>(callees.size()));
}

}  // namespace stand_ins

void TUOAddCallContextStandInBindings(SRLBindingsModuleBuilder& builder) {
  using namespace call_context_deps;
  builder.bind<AudioManager, stand_ins::AudioManagerStandIn>();
  builder.bind<CallKitManager, stand_ins::CallKitManagerStandIn>();
  builder.bind<PictureInPictureManager, stand_ins::PictureInPictureManagerStandIn>();
  // The application's permission manager, read by the call through the bridge.
  TUOAddPermissionManagerBindings(builder);
  builder.bind<call_context_deps::PermissionManager, CallContextPermissionBridge>();
  builder.bind<BackgroundTasks, stand_ins::BackgroundTasksStandIn>();
  builder.bind<CallScreenSharingManager, stand_ins::ScreenSharingManagerStandIn>();
  builder.bind<CellularNetworkInfo, stand_ins::CellularNetworkInfoStandIn>();
  builder.bind<AudioDenoiserManager, stand_ins::AudioDenoiserManagerStandIn>();
  builder.bind<DenoiserSettings, stand_ins::DenoiserSettingsStandIn>();
  // The account's display-name manager keeps the guest's name; the call
  // context reaches it through the bridge.
  TUOAddDisplayNameManagerBindings(builder);
  builder.bind<call_context_deps::DisplayNameManager, GuestDisplayNameBridge>();
  builder.bind<AVMuteState, stand_ins::AVMuteStateStandIn>();
  builder.bind<LatencyMarkReporter, stand_ins::LatencyMarkReporterStandIn>();
  builder.bind<InviteManager, stand_ins::InviteManagerStandIn>();
}
