// The registry forms of the call-context service and of its contexts: every
// neighbour is looked up optionally, so a missing service leaves its part of
// the call out instead of stopping the process.

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManagerBindings.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/Services/SettingsService/TUOSettingsService.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"

namespace {

// |API| for |tags| (narrowed to the API's scope); null when nothing is bound.
template <typename API>
std::shared_ptr<API> lookUp(const std::weak_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags,
                            SRLScopeType tagsScope) {
  auto strong = registry.lock();
  if (!strong) return nullptr;
  auto narrowed = SRLScopeTagSetMaskingWithScopes(tags, tagsScope, SRLAPIDeclaration<API>::scope);
  if (!narrowed) return nullptr;
  return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, *narrowed));
}

constexpr SRLScopeType kCallScope = SRLScopeTypeAccount | SRLScopeTypeCall;

SRLScopeTagSet callTags(const EUKAccountIDRef& accountID, const TUOCallIDRef& callID) {
  return SRLScopeTagSetCreateWithTwoTags(accountID, callID);
}

CallContextRef makeContextFromRegistry(const std::weak_ptr<SRLRegistry>& registry, const EUKAccountIDRef& accountID,
                                       const TUOCallIDRef& callID) {
  const SRLScopeTagSet tags = callTags(accountID, callID);
  CallContextImplDeps deps;
  deps.accountID = accountID;
  deps.callID = callID;
  auto provider = lookUp<InCallMeetingProvider>(registry, tags, kCallScope);
  deps.meeting = provider ? provider->meeting() : nullptr;
  deps.callState = lookUp<CallState>(registry, tags, kCallScope);
  if (!deps.meeting || !deps.callState) {
    EUK_LOG_ERROR("CallContextService: the call has no meeting or call state");
    return nullptr;
  }
  deps.callIDManager = lookUp<CallIDManager>(registry, tags, kCallScope);
  deps.callExperiments = lookUp<CallExperiments>(registry, tags, kCallScope);
  if (auto device = lookUp<TUODeviceExperimentsService>(registry, tags, kCallScope)) {
    deps.flags.isGuestJoinsEnabled = device->isGuestJoinsEnabled();
    deps.flags.isIntentToJoinMetricsExtensionEnabled = device->isIntentToJoinMetricsExtensionEnabled();
  }
  if (auto user = lookUp<TUOUserExperimentsService>(registry, tags, kCallScope)) {
    deps.flags.isAckFallbackEnabled = user->isAckFallbackEnabled();
  }
  if (auto pronouns = lookUp<in_call_deps::PronounsManager>(registry, tags, kCallScope)) {
    deps.flags.clientSidePronounsEnabled = pronouns->arePronounsOnAccount();
  }
  deps.avMuteState = lookUp<call_context_deps::AVMuteState>(registry, tags, kCallScope);
  deps.participants = lookUp<call_context_deps::CallParticipants>(registry, tags, kCallScope);
  deps.privileges = lookUp<call_context_deps::LocalParticipantPrivileges>(registry, tags, kCallScope);
  deps.permissionManager = lookUp<call_context_deps::PermissionManager>(registry, tags, kCallScope);
  deps.audioDenoiserManager = lookUp<call_context_deps::AudioDenoiserManager>(registry, tags, kCallScope);
  deps.denoiserSettings = lookUp<call_context_deps::DenoiserSettings>(registry, tags, kCallScope);
  deps.joinLatencyMarkReporter = lookUp<call_context_deps::LatencyMarkReporter>(registry, tags, kCallScope);
  deps.inviteManager = lookUp<call_context_deps::InviteManager>(registry, tags, kCallScope);
  deps.streamingAckPresenter = lookUp<call_context_deps::StreamingAckPresenter>(registry, tags, kCallScope);
  deps.streamingManager = lookUp<call_context_deps::StreamingManager>(registry, tags, kCallScope);
  deps.backgroundTasks = lookUp<call_context_deps::BackgroundTasks>(registry, tags, kCallScope);
  deps.localParticipantAudioMonitor = lookUp<LocalParticipantAudioMonitor>(registry, tags, kCallScope);
  if (auto impressions = lookUp<ImpressionService>(registry, tags, kCallScope)) {
    deps.impressionReporter = impressions->impressionReporter();
  }
  deps.timerService = lookUp<TimerService>(registry, tags, kCallScope);
  if (auto monitor = lookUp<MeetingSpaceMonitor>(registry, tags, kCallScope)) {
    std::weak_ptr<MeetingSpaceMonitor> weakMonitor = monitor;
    deps.pstnDialURL = [weakMonitor]() -> std::optional<std::string> {
      auto strong = weakMonitor.lock();
      auto space = strong ? strong->meetingSpace() : std::nullopt;
      if (!space || !space->pstnInfo) return std::nullopt;
      return space->pstnInfo->dialURL();
    };
  }
  if (auto names = lookUp<call_context_deps::DisplayNameManager>(registry, tags, kCallScope)) {
    deps.guestDisplayName = [names] { return names->displayName(); };
  }
  deps.screenSharingManager = lookUp<call_context_deps::CallScreenSharingManager>(registry, tags, kCallScope);
  deps.sharedIPCManager = lookUp<TUOSharedIPCManager>(registry, tags, kCallScope);
  deps.cellularNetworkInfo = lookUp<call_context_deps::CellularNetworkInfo>(registry, tags, kCallScope);
  if (auto settings = lookUp<TUOSettingsService>(registry, tags, kCallScope)) {
    deps.isMuteAllIncomingVideoSettingEnabled = [settings] { return settings->isMuteAllIncomingVideoSettingEnabled(); };
  }
  auto context = CallContextImpl::create(std::move(deps));
  if (provider) provider->setMeetingDelegate(context);
  return context;
}

}  // namespace

std::shared_ptr<CallContextServiceImpl> CallContextServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    EUK_LOG_FAULT("accountID is required to construct CallContextServiceImpl");
    std::abort();
  }
  const std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  constexpr SRLScopeType kAccountScope = SRLScopeTypeAccount;
  CallContextServiceImplDeps deps;
  deps.accountID = accountID;
  deps.callIDManager = lookUp<CallIDManager>(weakRegistry, tags, kAccountScope);
  deps.audioManager = lookUp<call_context_deps::AudioManager>(weakRegistry, tags, kAccountScope);
  deps.callKitManager = lookUp<call_context_deps::CallKitManager>(weakRegistry, tags, kAccountScope);
  deps.pictureInPictureManager = lookUp<call_context_deps::PictureInPictureManager>(weakRegistry, tags, kAccountScope);
  deps.permissionManager = lookUp<call_context_deps::PermissionManager>(weakRegistry, tags, kAccountScope);
  // Looked up on each use: the monitor is built after the account's services.
  deps.ongoingCallContext = [weakRegistry, tags]() -> CallContextRef {
    auto monitor = lookUp<OngoingCallMonitor>(weakRegistry, tags, SRLScopeTypeAccount);
    return monitor ? monitor->ongoingCallContext() : nullptr;
  };
  deps.callState = [weakRegistry, accountID](const TUOCallIDRef& callID) {
    return lookUp<CallState>(weakRegistry, callTags(accountID, callID), kCallScope);
  };
  deps.avMuteState = [weakRegistry, accountID](const TUOCallIDRef& callID) {
    return lookUp<call_context_deps::AVMuteState>(weakRegistry, callTags(accountID, callID), kCallScope);
  };
  deps.makeContext = [weakRegistry, accountID](const TUOCallIDRef& callID) {
    return makeContextFromRegistry(weakRegistry, accountID, callID);
  };
  deps.audioDenoiserManager = [weakRegistry, accountID](const TUOCallIDRef& callID) {
    return lookUp<call_context_deps::AudioDenoiserManager>(weakRegistry, callTags(accountID, callID), kCallScope);
  };
  deps.impressionReporter = [weakRegistry, accountID](const TUOCallIDRef& callID) -> std::shared_ptr<ImpressionReporter> {
    auto impressions = lookUp<ImpressionService>(weakRegistry, callTags(accountID, callID), kCallScope);
    return impressions ? impressions->impressionReporter() : nullptr;
  };
  deps.mostRecentCallInfoService = [weakRegistry, tags] {
    return lookUp<ongoing_call_deps::TUOMostRecentCallInfoService>(weakRegistry, tags, SRLScopeTypeAccount);
  };
  deps.signposts = std::make_shared<call_context_deps::NoOpSignpostRecorder>();
  if (!deps.callIDManager) {
    EUK_LOG_FAULT("CallContextServiceImpl: no call-id manager is bound");
    std::abort();
  }
  return CallContextServiceImpl::create(std::move(deps));
}

void TUOAddCallContextServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallContextService, CallContextServiceImpl>();
}
