#include "orvandakit/Services/InCall/CallID/CallIDManager.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

CallIDManagerImpl::CallIDManagerImpl(
    std::weak_ptr<SRLRegistry> registry,
    std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory)
    : registry_(std::move(registry)), impressionServiceAppScopedFactory_(std::move(impressionServiceAppScopedFactory)) {}

TUOCallIDRef CallIDManagerImpl::makeCallID(const MeetingUUID& uuid, const ConferenceIdentifier& identifier) {
  auto callID = TUOCallIDImpl::make(CallMetadata(uuid, identifier));
  reportImpression(kCallIDCreatedImpression);
  return callID;
}

void CallIDManagerImpl::removeCallScope(const TUOCallIDRef& callID) {
  if (!callID) return;
  if (auto registry = registry_.lock()) registry->removeScopesWithTag(callID);
  reportImpression(kCallScopeRemovedImpression);
}

void CallIDManagerImpl::reportImpression(int32_t code) {
  if (!impressionServiceAppScopedFactory_) return;
  auto service = impressionServiceAppScopedFactory_->make();
  if (!service) return;
  if (auto reporter = service->defaultImpressionReporter()) reporter->reportImpression(code);
}

std::shared_ptr<CallIDManagerImpl> CallIDManagerImplMake(SRLRegistry& registry) {
  // Optional: until the impression subsystem binds its factory, call ids are
  // made without impressions.
  auto factory = std::static_pointer_cast<in_call_deps::ImpressionServiceAppScopedFactory>(
      registry.internalOptionalService(&SRLAPIRecord<in_call_deps::ImpressionServiceAppScopedFactory>, {}));
  return std::make_shared<CallIDManagerImpl>(registry.weak_from_this(), std::move(factory));
}

std::shared_ptr<CallIDManager> SRLRegistryResolveCallIDManager() {
  auto manager = SRLService<CallIDManager>();
  if (!manager) vantrel::fatalProgrammingError("The bound CallIDManager_API service is no CallIDManager.");
  return manager;
}

void TUOAddCallIDManagerBindings(SRLBindingsModuleBuilder& builder) { builder.bind<CallIDManager, CallIDManagerImpl>(); }
