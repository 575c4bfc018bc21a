#include "orvandakit/Services/InCallSignals/InCallSignalsBindings.h"

#include <string>

#include "app/Concurrency/ProgrammingError.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"

namespace {

template <typename API>
std::shared_ptr<API> requiredInCallScope(const std::weak_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags,
                                         const char* apiName) {
  auto service = InCallOptionalLookUp<API>(registry, tags);
  if (!service) {
    vantrel::fatalProgrammingError(
        (std::string("InCallSignalsManagerImpl needs ") + apiName + " in the call scope").c_str());
  }
  return service;
}

}  // namespace

std::shared_ptr<InCallSignalsManagerImpl> InCallSignalsManagerImplMake(SRLRegistry& registry,
                                                                       const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "InCallSignalsManagerImpl");
  const std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  InCallSignalsManagerDependencies deps;
  deps.meeting = requiredInCallScope<InCallMeetingProvider>(weakRegistry, tags, "InCallMeetingProvider_API")->meeting();
  deps.participantsManager = requiredInCallScope<in_call_signals_deps::HandRaisingParticipantsManager>(
      weakRegistry, tags, "ParticipantsManager_API");
  deps.avMuteState = requiredInCallScope<in_call_signals_deps::AVMuteState>(weakRegistry, tags, "AVMuteState_API");
  deps.inCallImpressionReporterProvider = requiredInCallScope<in_call_signals_deps::InCallImpressionReporterProvider>(
      weakRegistry, tags, "InCallImpressionReporterProvider_API");
  deps.privileges = requiredInCallScope<in_call_signals_deps::LocalParticipantPrivileges>(
      weakRegistry, tags, "LocalParticipantPrivileges_API");
  return InCallSignalsManagerImpl::make(std::move(deps));
}

void TUOAddInCallSignalsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<InCallSignalsManager, InCallSignalsManagerImpl>();
}

std::shared_ptr<InCallSignalsManager> SRLRegistryResolveInCallSignalsManager(const EUKAccountIDRef& accountID,
                                                                             const TUOCallIDRef& callID) {
  if (!accountID || !callID) {
    vantrel::fatalProgrammingError("InCallSignalsManager lookup without an account id or a call id.");
  }
  auto manager = SRLService<InCallSignalsManager>(accountID, callID);
  if (!manager) vantrel::fatalProgrammingError("The bound InCallSignalsManager_API service is no signals manager.");
  return manager;
}
