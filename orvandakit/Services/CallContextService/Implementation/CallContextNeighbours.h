#pragma once

// The least of the later subsystems' services that the call context and its
// service read: the audio manager, the system-call manager, picture in
// picture, the mute state, permissions, participants and privileges, the
// denoiser manager and settings, latency marks, invites, the streaming
// acknowledgement alert and background tasks. Stand-ins (orvandakit/StandIns)
// implement them until the real services land; tests use recording fakes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureNeighbours.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/CallContextService/CallParticipants.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivileges.h"

namespace call_context_deps {

// The process audio manager: the call status it mirrors (0 none, 1 being
// created or joined, 2 joined, 3 being left) and incoming playout muting.
// Publishes IncomingAudioPlayoutMutedStateChanged and
// AudioSessionInterruptionShouldEndCallsEvent.
class AudioManager : public virtual PSPublisher {
 public:
  virtual int32_t callStatus() const = 0;
  virtual void setCallStatus(int32_t status) = 0;
  virtual bool isIncomingAudioPlayoutMuted() const = 0;
};

// The system call screen finished a call.
class CallEndedEvent final : public PSEvent {
  PS_EVENT_CLASS(CallEndedEvent, PSEvent)
};
// The system call stays alive for a move into a breakout room.
class CallKeptAliveForBreakoutRoomEvent final : public PSEvent {
  PS_EVENT_CLASS(CallKeptAliveForBreakoutRoomEvent, PSEvent)
};

// The system call screen. Publishes the two events above.
class CallKitManager : public virtual PSPublisher {
 public:
  virtual bool hasActiveCalls() const = 0;
  virtual void reportOutgoingConference(const CallContextRef& callContext) = 0;
};

// Told when a call starts or stops showing in picture in picture.
class PictureInPictureTransitionObserver {
 public:
  virtual ~PictureInPictureTransitionObserver() = default;
  virtual void callDidBeginDisplayingInPictureInPicture() = 0;
  virtual void callDidEndDisplayingInPictureInPicture() = 0;
};

class PictureInPictureManager {
 public:
  virtual ~PictureInPictureManager() = default;
  // Null while no call shows in picture in picture.
  virtual TUOCallIDRef currentCallID() const = 0;
  // Held weakly.
  virtual void addTransitionObserver(const std::shared_ptr<PictureInPictureTransitionObserver>& observer) = 0;
};

// The call's microphone and camera state. Publishes AudioStateChangedEvent
// and VideoStateChangedEvent. Screen sharing tells it when the screen
// replaces the camera.
class AVMuteState : public virtual PSPublisher, public screen_capture_deps::ScreenSharingMuteState {
 public:
  virtual bool isAudioEnabled() const = 0;
  virtual void setIsAudioEnabledByUser(bool enabled) = 0;
  // True while the camera sends (chosen by the user and allowed).
  virtual bool isVideoUnmutedFromCamera() const = 0;
  virtual void setVideoMutedByUser() = 0;
  virtual void setHasAudioPrivilege(bool value) = 0;
  virtual void setHasVideoPrivilege(bool value) = 0;
  virtual void setCallJoinedDate(std::optional<CallContext::Date> date) = 0;
  virtual void setIsAnotherCallInPictureInPicture(bool value) = 0;
  virtual bool isAnotherCallInPictureInPicture() const = 0;
};

inline constexpr int32_t kPermissionResourceCamera = 0;
inline constexpr int32_t kPermissionResourceMicrophone = 1;
inline constexpr int32_t kPermissionStatusNotDetermined = 0;
inline constexpr int32_t kPermissionStatusGranted = 1;
inline constexpr int32_t kPermissionStatusDenied = 2;

// Camera and microphone permissions (resources and statuses above).
// Publishes PermissionsChangedEvent.
class PermissionManager : public virtual PSPublisher {
 public:
  ~PermissionManager() override = default;
  virtual int32_t permissionStatus(int32_t resource) const = 0;
  virtual void requestPermission(int32_t resource, bool showsSettingsDialog) = 0;
  virtual void requestNotificationPermissionIfNeeded() = 0;
};

// The permission of |resourceType| changed.
class PermissionsChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(PermissionsChangedEvent, PSEvent)
 public:
  explicit PermissionsChangedEvent(int32_t resourceType) : resourceType_(resourceType) {}
  int32_t resourceType() const { return resourceType_; }

 private:
  const int32_t resourceType_;
};

// A video capture that asked for the camera learnt the user's answer
// (published by the capture, when it is a publisher).
class VideoCaptureCameraPermissionsChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(VideoCaptureCameraPermissionsChangedEvent, PSEvent)
};

// What the local participant may do in the call: the call's privileges
// service, which publishes ::PrivilegesChangedEvent.
using LocalParticipantPrivileges = ::LocalParticipantPrivileges;

class AudioDenoiserManager {
 public:
  virtual ~AudioDenoiserManager() = default;
  virtual bool useMobileDenoiser() const = 0;
  virtual bool initialMobileDenoiserState() const = 0;
  virtual void setInitialCloudDenoiserState(std::optional<bool> state) = 0;
  virtual std::optional<int32_t> denoiserStateImpression() const = 0;
  virtual std::optional<int32_t> mobileDenoiserImpression() const = 0;
};

enum class CloudDenoiserPolicy { unavailable, on, off };

// The user's denoiser setting and the account's policy.
class DenoiserSettings {
 public:
  virtual ~DenoiserSettings() = default;
  virtual bool isCloudDenoiserSettingEnabled() const = 0;
  virtual bool isCloudDenoiserSettingSpecified() const = 0;
  virtual void setCloudDenoiserSettingEnabled(bool enabled) = 0;
  // None when the account has no user record.
  virtual std::optional<CloudDenoiserPolicy> cloudDenoiserPolicy() const = 0;
};

// The join-latency report of one call.
class LatencyMarkReporter {
 public:
  virtual ~LatencyMarkReporter() = default;
  virtual void addMark(int32_t mark) = 0;
  virtual void addAction(int32_t action) = 0;
  virtual void setStartTime(CallContext::Date date) = 0;
  virtual void sendReport() = 0;
};

// Device, user and call flags the context reads.
struct CallContextFlags {
  bool isGuestJoinsEnabled = false;
  bool isAudioScreenshareEnabled = false;
  bool isJoiningAsPassiveViewerEnabled = false;
  bool isIntentToJoinMetricsExtensionEnabled = false;
  bool arePronounsMilestone1Enabled = false;
  bool isAckFallbackEnabled = false;
  bool clientSidePronounsEnabled = false;
};

// One invitee's answer. |permissionDenied| marks a failure for lack of permission.
struct InviteResponse {
  bool failed = false;
  bool permissionDenied = false;
};

// Rings callees. Publishes InviteDeclinedEvent.
class InviteManager : public virtual PSPublisher {
 public:
  virtual Promise<std::vector<InviteResponse>> invite(const std::vector<std::string>& callees) = 0;
};
class InviteDeclinedEvent final : public PSEvent {
  PS_EVENT_CLASS(InviteDeclinedEvent, PSEvent)
};

// The modal acknowledgement of recordings and other streams.
struct StreamingAckRequest {
  bool recording = false;
  bool broadcast = false;
  bool transcription = false;
  bool publicLivestream = false;
  bool isAckFallbackEnabled = false;
  std::vector<std::string> otherStreamTexts;
};
class StreamingAckPresenter {
 public:
  virtual ~StreamingAckPresenter() = default;
  virtual bool isVoiceOverRunning() const = 0;
  virtual void present(const StreamingAckRequest& request, std::function<void()> accept,
                       std::function<void()> decline) = 0;
  // Dismisses the alert shown last (animated); |completion| runs once it is gone.
  virtual void dismiss(std::function<void()> completion) = 0;
};

enum class StreamStatus { live, starting, inactive };
enum class StreamKind { recording = 0, broadcast = 1, transcription = 2, publicLivestream = 3 };

// The session statuses of the meeting space's streams after a change of one
// of them (|kind|).
class StreamingStatusChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(StreamingStatusChangedEvent, PSEvent)
 public:
  struct Statuses {
    StreamStatus recording = StreamStatus::inactive;
    StreamStatus broadcast = StreamStatus::inactive;
    StreamStatus transcription = StreamStatus::inactive;
    StreamStatus publicLivestream = StreamStatus::inactive;
  };
  StreamingStatusChangedEvent(StreamKind kind, Statuses statuses) : kind_(kind), statuses_(statuses) {}
  StreamKind kind() const { return kind_; }
  const Statuses& statuses() const { return statuses_; }

 private:
  const StreamKind kind_;
  const Statuses statuses_;
};

// The call's streams. Publishes StreamingStatusChangedEvent.
class StreamingManager : public virtual PSPublisher {};

// The process's background tasks; 0 is the invalid identifier.
class BackgroundTasks {
 public:
  virtual ~BackgroundTasks() = default;
  virtual uint64_t beginBackgroundTask(std::function<void()> expiration) = 0;
  virtual void endBackgroundTask(uint64_t identifier) = 0;
};

// The display name a guest entered before joining. Account scope.
class DisplayNameManager {
 public:
  virtual ~DisplayNameManager() = default;
  virtual std::optional<std::string> displayName() const = 0;
  virtual void setDisplayName(std::optional<std::string> name) = 0;
};

// Who presents in the call now.
enum class Presenter { none, localParticipant, remoteParticipant };

// The participants manager announces a new presenter with its
// PresentingParticipantChangedEvent (ParticipantsManagerEvents.h); the call
// context reads it as one of these.

// The application's screen-sharing manager as a call uses it: the shared
// sharing state and its events, whether this device may share (and share
// audio), and which call the broadcast extension shares into.
class CallScreenSharingManager : public screen_capture_deps::ScreenSharingService {
 public:
  // None while no call is set.
  virtual std::optional<MeetingUUID> callUUID() const = 0;
  virtual bool isScreenSharingEnabled() const = 0;
  virtual void setScreenSharingEnabled(bool enabled) = 0;
  virtual bool isAudioScreenSharingAllowed() const = 0;
  virtual void setAudioScreenSharingAllowed(bool allowed) = 0;
  // |portName| names the inter-process port the extension sends frames to.
  virtual void setCallInformation(const MeetingUUID& callUUID, bool sharingAllowed, const std::string& portName) = 0;
  virtual void resetCallInformation() = 0;
};

// The telephony network information of the device.
class CellularNetworkInfo {
 public:
  virtual ~CellularNetworkInfo() = default;
  // How many cellular services currently have a radio-access technology.
  virtual int activeCellularServiceCount() const = 0;
};

// Performance intervals for tracing tools.
class SignpostRecorder {
 public:
  virtual ~SignpostRecorder() = default;
  virtual void begin(const std::string& name, const std::string& category) = 0;
  virtual void end(const std::string& name, const std::string& category) = 0;
};

// This platform has no tracing tool listening for signposts.
class NoOpSignpostRecorder final : public SignpostRecorder {
 public:
  void begin(const std::string&, const std::string&) override {}
  void end(const std::string&, const std::string&) override {}
};

}  // namespace call_context_deps

SRL_API_DECLARATION(call_context_deps::AudioManager, "AudioManager", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(call_context_deps::CallKitManager, "CallKitManager", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(call_context_deps::PictureInPictureManager, "PictureInPictureManager", SRLScopeTypeApplication,
                    false, false);
SRL_API_DECLARATION(call_context_deps::AVMuteState, "CallContextAVMuteState", SRLScopeTypeAccount | SRLScopeTypeCall,
                    false, false);
SRL_API_DECLARATION(call_context_deps::PermissionManager, "CallContextPermissionManager", SRLScopeTypeApplication,
                    false, false);
SRL_API_DECLARATION(call_context_deps::AudioDenoiserManager, "CallContextAudioDenoiserManager", SRLScopeTypeAccount, false,
                    false);
SRL_API_DECLARATION(call_context_deps::DenoiserSettings, "CallContextDenoiserSettings", SRLScopeTypeAccount, false,
                    false);
SRL_API_DECLARATION(call_context_deps::LatencyMarkReporter, "CallContextLatencyMarkReporter",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_API_DECLARATION(call_context_deps::InviteManager, "InviteManager", SRLScopeTypeAccount | SRLScopeTypeCall, false,
                    false);
SRL_API_DECLARATION(call_context_deps::StreamingAckPresenter, "StreamingAckPresenter", SRLScopeTypeApplication,
                    false, false);
SRL_API_DECLARATION(call_context_deps::StreamingManager, "CallContextStreamingManager",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_API_DECLARATION(call_context_deps::DisplayNameManager, "DisplayNameManager", SRLScopeTypeAccount, false, false);
SRL_API_DECLARATION(call_context_deps::CallScreenSharingManager, "ScreenSharingManager", SRLScopeTypeApplication,
                    false, false);
SRL_API_DECLARATION(call_context_deps::CellularNetworkInfo, "CellularNetworkInfo", SRLScopeTypeApplication, false,
                    false);
SRL_API_DECLARATION(call_context_deps::BackgroundTasks, "BackgroundTasks", SRLScopeTypeApplication, false, false);
