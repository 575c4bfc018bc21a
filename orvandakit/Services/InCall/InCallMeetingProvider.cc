#include "orvandakit/Services/InCall/InCallMeetingProvider.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "tolvaneskit/Analytics/Statistics/BOJLayoutInfoStatsImpl.h"

namespace {

using CI = ConferenceIdentifier;

// Kinds of call that are not tied to a published meeting (rings, rooms, live
// sharing, new meetings): there the account's own pronoun setting also counts.
bool consultsAccountPronounSetting(const CI& identifier) {
  switch (identifier.type()) {
    case CI::EnumType::incomingRing:
    case CI::EnumType::outgoingRing:
    case CI::EnumType::breakoutRoom:
    case CI::EnumType::liveSharing:
    case CI::EnumType::newMeeting:
      return true;
    case CI::EnumType::livestream:
    case CI::EnumType::calendarEntry:
    case CI::EnumType::meetingCode:
      return false;
  }
  return false;
}

bool isRingOrAudioCall(const CI& identifier) {
  if (std::holds_alternative<CI::IncomingRing>(identifier.value())) return true;
  if (auto* ring = std::get_if<CI::OutgoingRing>(&identifier.value())) return ring->isAudioCall;
  return false;
}

std::string meetingTokenFromLastMeeting(const CI& identifier) {
  if (auto* room = std::get_if<CI::BreakoutRoom>(&identifier.value())) {
    return room->meetingTokenFromLastMeeting.value_or(std::string());
  }
  return std::string();
}

}  // namespace

MeetingInfo InCallMakeMeetingInfo(MeetingServiceImplDependencies& deps, const ConferenceIdentifier& identifier,
                                  std::shared_ptr<WDFMeetingDelegate> meetingDelegate,
                                  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats, std::string uuidPerAppInstall) {
  MeetingInfo info;
  info.meetingTokenFromLastMeeting = meetingTokenFromLastMeeting(identifier);
  // A camera the user never allowed is set up by hand for calls that may
  // start with video off.
  info.useManualVideoCaptureSetup = isRingOrAudioCall(identifier) && !deps.isCameraAuthorized();
  info.shouldTriggerFallbackForDebug = deps.isBackendSelectorEnabled() && deps.backendTriggerFallback();
  auto callExperiments = deps.callExperiments();
  bool pronouns = callExperiments && callExperiments->arePronounsMilestone1Enabled();
  if (pronouns && consultsAccountPronounSetting(identifier)) pronouns = deps.arePronounsOnAccount();
  info.areClientSidePronounsEnabled = pronouns;
  info.allowVideoWhenAppIsInactive = callExperiments && callExperiments->disableVideoOnBackgroundOnly();
  info.authDelegate = deps.authDelegate();
  info.videoCallOptions = deps.makeVideoCallOptions(identifier);
  info.participantLogID = deps.callID()->metadata().participantLogID();
  info.meetingDelegate = std::move(meetingDelegate);
  info.layoutInfoStats = std::move(layoutInfoStats);
  info.logSource = deps.logSource();
  info.uuidPerAppInstall = std::move(uuidPerAppInstall);
  return info;
}

InCallMeetingProviderImpl::InCallMeetingProviderImpl(std::shared_ptr<MeetingServiceImplDependencies> deps)
    : deps_(std::move(deps)),
      meetingDelegateProxy_(std::make_shared<MeetingDelegateProxy>()),
      layoutInfoStats_(std::make_shared<BOJLayoutInfoStatsImpl>()) {
  meeting_ = makeMeeting(deps_->uuidPerAppInstall());
}

std::shared_ptr<Meeting> InCallMeetingProviderImpl::makeMeeting(const std::string& uuidPerAppInstall) {
  const ConferenceIdentifier& identifier = deps_->callID()->metadata().identifier();
  MeetingInfo info = InCallMakeMeetingInfo(*deps_, identifier, meetingDelegateProxy_, layoutInfoStats_,
                                           uuidPerAppInstall);
  auto provider = deps_->meetingProvider();
  if (!provider) {
    EUK_LOG_ERROR("InCallMeetingProvider: no meeting provider for the account; the call has no meeting.");
    return nullptr;
  }
  auto meeting = provider->makeMeeting(info, identifier, deps_->latencyMarkReporter());
  if (!meeting) {
    EUK_LOG_ERROR("InCallMeetingProvider: the meeting provider made no meeting.");
    return nullptr;
  }
  meeting->setLowLightModeToggledOn(deps_->isLowLightModeSettingEnabled());
  return meeting;
}

void InCallMeetingProviderImpl::setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>& delegate) {
  meetingDelegate_ = delegate;
  meetingDelegateProxy_->setDelegate(meetingDelegate_.lock());
}

std::shared_ptr<InCallMeetingProviderImpl> InCallMeetingProviderImplMake(SRLRegistry& registry,
                                                                         const SRLScopeTagSet& tags) {
  auto [accountID, callID] = InCallScopeTags(tags, "InCallMeetingProviderImpl");
  auto deps = MeetingServiceImplDependenciesMake(registry.weak_from_this(), tags, std::move(accountID),
                                                 std::move(callID));
  return std::make_shared<InCallMeetingProviderImpl>(std::move(deps));
}

std::shared_ptr<InCallMeetingProvider> SRLRegistryResolveInCallMeetingProvider(const EUKAccountIDRef& accountID,
                                                                               const TUOCallIDRef& callID) {
  if (!accountID || !callID) {
    vantrel::fatalProgrammingError("InCallMeetingProvider lookup without an account id or a call id.");
  }
  auto provider = SRLService<InCallMeetingProvider>(accountID, callID);
  if (!provider) vantrel::fatalProgrammingError("The bound InCallMeetingProvider_API service is no provider.");
  return provider;
}
