#pragma once

// The account's call contexts: makes one per call, keeps it until the call is
// left, forwards join, pre-join, meeting-device and leave requests to it, and
// keeps one call ongoing (leaving it for a new one, or queueing the new one
// while the system call screen still holds a call). It is the delegate of
// every context it makes: it decides which call gets audio and mirrors each
// status into the audio manager's call status.
// Threading: everything on the main queue.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/CallContextService/Implementation/CallLeaveReasons.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/UI/OngoingCallMonitor/Neighbours.h"

class ImpressionReporter;

class CallIDManager;

// What the service works with. Any service but the call-id manager and the
// context maker may be null (what needs it is skipped).
struct CallContextServiceImplDeps {
  EUKAccountIDRef accountID;
  std::shared_ptr<CallIDManager> callIDManager;
  std::shared_ptr<call_context_deps::AudioManager> audioManager;
  std::shared_ptr<call_context_deps::CallKitManager> callKitManager;
  std::shared_ptr<call_context_deps::PictureInPictureManager> pictureInPictureManager;
  std::shared_ptr<call_context_deps::PermissionManager> permissionManager;
  // The ongoing-call monitor's ongoing context; null for none.
  std::function<CallContextRef()> ongoingCallContext;
  // The call-scoped services of a call; may answer null.
  std::function<std::shared_ptr<CallState>(const TUOCallIDRef&)> callState;
  std::function<std::shared_ptr<call_context_deps::AVMuteState>(const TUOCallIDRef&)> avMuteState;
  // Builds the context of a call.
  std::function<CallContextRef(const TUOCallIDRef&)> makeContext;
  // The call's denoiser manager and impression reporter; may answer null.
  std::function<std::shared_ptr<call_context_deps::AudioDenoiserManager>(const TUOCallIDRef&)> audioDenoiserManager;
  std::function<std::shared_ptr<ImpressionReporter>(const TUOCallIDRef&)> impressionReporter;
  // Looked up once, when the first context is made; may answer null.
  std::function<std::shared_ptr<ongoing_call_deps::TUOMostRecentCallInfoService>()> mostRecentCallInfoService;
  // Null records nothing.
  std::shared_ptr<call_context_deps::SignpostRecorder> signposts;
};

// The audio manager's call status values.
inline constexpr int32_t kAudioCallStatusNone = 0;
inline constexpr int32_t kAudioCallStatusJoining = 1;
inline constexpr int32_t kAudioCallStatusJoined = 2;
inline constexpr int32_t kAudioCallStatusLeaving = 3;

class CallContextServiceImpl final : public CallContextService,
                                     public CallContextDelegate,
                                     public call_context_deps::PictureInPictureTransitionObserver,
                                     public PSObject,
                                     public std::enable_shared_from_this<CallContextServiceImpl> {
 public:
  // Subscribes to the system-call and audio managers and registers with
  // picture in picture.
  static std::shared_ptr<CallContextServiceImpl> create(CallContextServiceImplDeps deps);
  ~CallContextServiceImpl() override;

  // ---- CallContextService ----
  CallContextRef makeCallContext(const ConferenceIdentifier& identifier) override;
  CallContextRef makeCallContext(const TUOCallIDRef& callID) override;
  void join(const TUOCallIDRef& callID) override;
  void joinGreenroom(const TUOCallIDRef& callID) override;
  orvanda::events::Event<CallContextRef>& callContextCreatedEvent() override { return createdEvent_; }
  orvanda::events::Event<TUOCallIDRef>& callContextReleasedEvent() override { return releasedEvent_; }
  bool isAnyCallContextInGreenRoom() const override;
  CallContextRef callContext(const TUOCallIDRef& callID) const override;
  void leaveCall(const TUOCallIDRef& callID, uint64_t reason) override;
  void createMeetingDevice(const TUOCallIDRef& callID, std::function<void()> completion) override;

  // ---- CallContextDelegate ----
  void callContextDidChangeStatus(CallContext& callContext, CallContextStatus status) override;
  AudioState audioStateForCallContext(CallContext& callContext) override;

  // ---- PictureInPictureTransitionObserver ----
  void callDidBeginDisplayingInPictureInPicture() override { refreshPictureInPicture(); }
  void callDidEndDisplayingInPictureInPicture() override { refreshPictureInPicture(); }

  CallContextRef queuedCallContext() const { return queuedCallContext_; }
  const std::shared_ptr<ongoing_call_deps::TUOMostRecentCallInfoService>& mostRecentCallInfoManager() const {
    return mostRecentCallInfoManager_;
  }

 private:
  explicit CallContextServiceImpl(CallContextServiceImplDeps deps);
  void start();

  void releaseCallContext(const TUOCallIDRef& callID, const CallContext* sender);
  void requestCallPermissions(const ConferenceIdentifier& identifier);
  void refreshPictureInPicture();
  void handleSystemCallEnded();
  void handleSystemCallKeptAliveForBreakoutRoom();
  void handleIncomingPlayoutMuted(bool muted);
  void handleAudioInterruption();
  bool isOngoing(const CallContextRef& ongoing, const CallContext& context) const;

  const CallContextServiceImplDeps deps_;
  orvanda::events::Event<CallContextRef> createdEvent_;
  orvanda::events::Event<TUOCallIDRef> releasedEvent_;
  // Keyed by the call id's UUID text.
  std::map<std::string, CallContextRef> callContextMap_;
  CallContextRef queuedCallContext_;
  // Kept for the service's lifetime so the most recent call's information
  // outlives each call; nothing is called on it.
  std::shared_ptr<ongoing_call_deps::TUOMostRecentCallInfoService> mostRecentCallInfoManager_;
};

// The registry's form: looks up the account's and application's services.
std::shared_ptr<CallContextServiceImpl> CallContextServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<CallContextServiceImpl> {
  static constexpr char identifier[] = "CallContextServiceImpl_1449203_CallContextService";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<CallContextService>;
  static std::shared_ptr<CallContextServiceImpl> make(const SRLFactoryContext<CallContextServiceImpl>& context) {
    return CallContextServiceImplMake(context.registry(), context.tags());
  }
};

// Binds the service for the account scope.
void TUOAddCallContextServiceBindings(SRLBindingsModuleBuilder& builder);
