#pragma once

// Neutral stand-ins for the services of later subsystems that the call
// context and its service read. Each keeps the state and publishes the
// events the call context reads; everything else only logs. Each is removed
// when the subsystem it stands for lands.

#include <cstdint>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"

namespace stand_ins {

// Until the call controls and audio/video state land: the audio manager.
class AudioManagerStandIn final : public call_context_deps::AudioManager, public PSObject {
 public:
  int32_t callStatus() const override { return callStatus_; }
  void setCallStatus(int32_t status) override;
  bool isIncomingAudioPlayoutMuted() const override { return false; }

 private:
  int32_t callStatus_ = 0;
};

// Until the system call integration lands: no system call is ever active.
class CallKitManagerStandIn final : public call_context_deps::CallKitManager, public PSObject {
 public:
  bool hasActiveCalls() const override { return false; }
  void reportOutgoingConference(const CallContextRef& callContext) override;
};

// Until screen sharing and picture in picture land: no call is shown there.
class PictureInPictureManagerStandIn final : public call_context_deps::PictureInPictureManager {
 public:
  TUOCallIDRef currentCallID() const override { return nullptr; }
  void addTransitionObserver(const std::shared_ptr<call_context_deps::PictureInPictureTransitionObserver>&) override {}
};

// Until the call controls and audio/video state land: the microphone is on
// (its permission is granted) and the camera off (its permission is denied).
class AVMuteStateStandIn final : public call_context_deps::AVMuteState, public PSObject {
 public:
  bool isAudioEnabled() const override { return audioEnabled_; }
  void setIsAudioEnabledByUser(bool enabled) override;
  bool isVideoUnmutedFromCamera() const override { return false; }
  void setVideoMutedByUser() override {}
  void setHasAudioPrivilege(bool value) override;
  void setHasVideoPrivilege(bool value) override {}
  void setCallJoinedDate(std::optional<CallContext::Date>) override {}
  void setIsAnotherCallInPictureInPicture(bool value) override { anotherCallInPictureInPicture_ = value; }
  bool isAnotherCallInPictureInPicture() const override { return anotherCallInPictureInPicture_; }
  void setIsSharingScreen(bool sharing) override;

 private:
  bool audioEnabled_ = true;
  bool anotherCallInPictureInPicture_ = false;
};

// Until the call controls and audio/video state land: no mobile denoiser.
class AudioDenoiserManagerStandIn final : public call_context_deps::AudioDenoiserManager {
 public:
  bool useMobileDenoiser() const override { return false; }
  bool initialMobileDenoiserState() const override { return false; }
  void setInitialCloudDenoiserState(std::optional<bool>) override {}
  std::optional<int32_t> denoiserStateImpression() const override { return std::nullopt; }
  std::optional<int32_t> mobileDenoiserImpression() const override { return std::nullopt; }
};

// Until the settings of the call controls land: the denoiser setting is
// kept for the run; the account has no user record.
class DenoiserSettingsStandIn final : public call_context_deps::DenoiserSettings {
 public:
  bool isCloudDenoiserSettingEnabled() const override { return enabled_.value_or(false); }
  bool isCloudDenoiserSettingSpecified() const override { return enabled_.has_value(); }
  void setCloudDenoiserSettingEnabled(bool enabled) override { enabled_ = enabled; }
  std::optional<call_context_deps::CloudDenoiserPolicy> cloudDenoiserPolicy() const override {
    return std::nullopt;
  }

 private:
  std::optional<bool> enabled_;
};

// Until the call statistics land: join-latency marks are only logged.
class LatencyMarkReporterStandIn final : public call_context_deps::LatencyMarkReporter {
 public:
  void addMark(int32_t mark) override;
  void addAction(int32_t action) override;
  void setStartTime(CallContext::Date) override {}
  void sendReport() override;
};

// Until links, dial-in and invites land: invitations are logged and
// answered as sent.
class InviteManagerStandIn final : public call_context_deps::InviteManager, public PSObject {
 public:
  Promise<std::vector<call_context_deps::InviteResponse>> invite(const std::vector<std::string>& callees) override;
};

// Until the app lifecycle lands: background tasks are numbered and never
// expire (the process is not suspended).
class BackgroundTasksStandIn final : public call_context_deps::BackgroundTasks {
 public:
  uint64_t beginBackgroundTask(std::function<void()> expiration) override { return ++lastIdentifier_; }
  void endBackgroundTask(uint64_t) override {}

 private:
  uint64_t lastIdentifier_ = 0;
};

// Until the screen-sharing service lands: keeps the sharing state, the call
// it is set for and its two permissions, and announces each state change;
// no broadcast extension ever runs beside this app, so its heartbeat is
// never recent.
class ScreenSharingManagerStandIn final : public call_context_deps::CallScreenSharingManager, public PSObject {
 public:
  ScreenSharingState screenSharingState() const override { return state_; }
  void setScreenSharingState(ScreenSharingState state) override;
  ScreenSharingEndCause screenSharingEndCause() const override { return endCause_; }
  void setScreenSharingEndCause(ScreenSharingEndCause cause) override { endCause_ = cause; }
  std::string ipcPortName() const override { return portName_; }
  std::string appGroupName() const override { return "group.orvanda"; }
  bool isExtensionHeartbeatRecent() const override { return false; }
  double heartbeatCheckInterval() const override { return 2.0; }
  void setAudioTargetSampleRate(double rate) override;
  screen_capture_deps::ScreenSharingDeviceMemoryClass deviceMemoryClass() const override {
    return screen_capture_deps::ScreenSharingDeviceMemoryClass::high;
  }
  std::optional<MeetingUUID> callUUID() const override { return callUUID_; }
  bool isScreenSharingEnabled() const override { return enabled_; }
  void setScreenSharingEnabled(bool enabled) override { enabled_ = enabled; }
  bool isAudioScreenSharingAllowed() const override { return audioAllowed_; }
  void setAudioScreenSharingAllowed(bool allowed) override { audioAllowed_ = allowed; }
  void setCallInformation(const MeetingUUID& callUUID, bool sharingAllowed, const std::string& portName) override;
  void resetCallInformation() override;

 private:
  ScreenSharingState state_ = ScreenSharingState::inactive;
  ScreenSharingEndCause endCause_ = ScreenSharingEndCause::unknown;
  std::optional<MeetingUUID> callUUID_;
  std::string portName_ = "IPCBroadcastPortName";
  bool enabled_ = false;
  bool audioAllowed_ = false;
};

// Until the device's telephony information is read: no cellular service is
// active (a desktop app).
class CellularNetworkInfoStandIn final : public call_context_deps::CellularNetworkInfo {
 public:
  int activeCellularServiceCount() const override { return 0; }
};

}  // namespace stand_ins

#define STAND_IN_DECLARATION(Impl, API, Scope)                                                   \
  template <>                                                                                    \
  struct SRLImplementationDeclaration<stand_ins::Impl> {                                         \
    static constexpr char identifier[] = #Impl "_" #API;                                         \
    static constexpr SRLScopeType scope = (Scope);                                               \
    static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;                                 \
    using APIs = SRLTypeList<call_context_deps::API>;                                            \
    static std::shared_ptr<stand_ins::Impl> make(const SRLFactoryContext<stand_ins::Impl>&) {    \
      return std::make_shared<stand_ins::Impl>();                                                \
    }                                                                                            \
  }

STAND_IN_DECLARATION(AudioManagerStandIn, AudioManager, SRLScopeTypeApplication);
STAND_IN_DECLARATION(CallKitManagerStandIn, CallKitManager, SRLScopeTypeApplication);
STAND_IN_DECLARATION(PictureInPictureManagerStandIn, PictureInPictureManager, SRLScopeTypeApplication);
STAND_IN_DECLARATION(BackgroundTasksStandIn, BackgroundTasks, SRLScopeTypeApplication);
STAND_IN_DECLARATION(ScreenSharingManagerStandIn, CallScreenSharingManager, SRLScopeTypeApplication);
STAND_IN_DECLARATION(CellularNetworkInfoStandIn, CellularNetworkInfo, SRLScopeTypeApplication);
STAND_IN_DECLARATION(AudioDenoiserManagerStandIn, AudioDenoiserManager, SRLScopeTypeAccount);
STAND_IN_DECLARATION(DenoiserSettingsStandIn, DenoiserSettings, SRLScopeTypeAccount);
STAND_IN_DECLARATION(AVMuteStateStandIn, AVMuteState, SRLScopeTypeAccount | SRLScopeTypeCall);
STAND_IN_DECLARATION(LatencyMarkReporterStandIn, LatencyMarkReporter, SRLScopeTypeAccount | SRLScopeTypeCall);
STAND_IN_DECLARATION(InviteManagerStandIn, InviteManager, SRLScopeTypeAccount | SRLScopeTypeCall);

// Binds every stand-in above.
void TUOAddCallContextStandInBindings(SRLBindingsModuleBuilder& builder);
