#pragma once

// The account's meeting provider: turns a conference identifier into the
// meeting library's join target, builds the meeting configuration from the
// call's meeting information, the experiment flags (read now, once per
// meeting), the back-end shards and the impression service, makes the
// facade's meeting and has it forward the call's events.
// Threading: main queue.
// Ownership: keeps its five collaborators for its life; the meetings it
// makes belong to the caller.
// Errors: none reach the caller. An identifier without a usable code gives
// a meeting whose join target carries the empty code.

#include <functional>
#include <memory>
#include <optional>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"
#include "orvandakit/VoskKitShim/API/MeetingProvider.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "orvandakit/VoskKitShim/Implementation/VoskKitMeeting.h"
#include "voskkit/Values/WDFMeetingInfo.h"
#include "voskkit/Values/WDFMeetingJoinInfo.h"

class SRLBindingsModuleBuilder;
class SRLRegistry;

// The join target of |identifier|; none for a new meeting. |meetingURL| is
// the identifier's meeting link (ConferenceIdentifierLinks.h).
std::optional<WDFMeetingJoinInfo> MeetingProviderJoinInfo(const ConferenceIdentifier& identifier,
                                                          const std::optional<std::string>& meetingURL);

class MeetingProviderImpl : public MeetingProvider {
 public:
  struct Collaborators {
    std::shared_ptr<BackendConfig> backendConfig;
    std::shared_ptr<TUOExperimentsService> experiments;
    std::shared_ptr<ImpressionService> impressionService;
    std::shared_ptr<TUODeviceExperimentsService> deviceExperiments;
    std::shared_ptr<TUOUserExperimentsService> userExperiments;
  };
  // Makes the meeting from what the provider built (the call-kit seams of
  // |params| still empty). Null makes no meeting.
  using MeetingFactory = std::function<std::shared_ptr<MeetingInternal>(VoskKitMeetingParams params)>;

  MeetingProviderImpl(Collaborators collaborators, MeetingFactory makeMeeting);

  // The production factory: a VoskKitMeeting over the meeting dependencies
  // and the diagnostics-helper factory bound in |registry| (application
  // scope). Without bound dependencies it makes no meeting (logged).
  static MeetingFactory registryMeetingFactory(SRLRegistry& registry);

  std::shared_ptr<Meeting> makeMeeting(const MeetingInfo& meetingInfo, const ConferenceIdentifier& conferenceIdentifier,
                                       std::shared_ptr<WDFJoinLatencyMarkReporter> joinLatencyMarkReporter) override;

  // The meeting configuration for |meetingInfo| and |identifier|, flags
  // read now. Unset collaborators give the builder's defaults.
  WDFMeetingInfoBuilder makeMeetingInfoBuilder(const MeetingInfo& meetingInfo,
                                               const ConferenceIdentifier& identifier) const;

 private:
  const Collaborators collaborators_;
  const MeetingFactory makeMeeting_;
};

// Stops the process without an account id in scope tag 0; looks the
// collaborators up (device experiments in the application scope, the others
// in the account's), each optionally.
std::shared_ptr<MeetingProviderImpl> MeetingProviderImplMakeForScope(SRLRegistry& registry,
                                                                     const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(MeetingProviderImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, MeetingProvider) {
  return MeetingProviderImplMakeForScope(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// The account's meeting provider (stops the process when the bound object is
// no MeetingProvider or the account id is null).
std::shared_ptr<MeetingProvider> SRLRegistryResolveMeetingProvider(const SRLScopeTagRef& accountID);

void TUOAddMeetingProviderBindings(SRLBindingsModuleBuilder& builder);
