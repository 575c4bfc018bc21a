#include "orvandakit/Services/CallExperiments/CallExperimentsImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"

CallExperimentsImpl::CallExperimentsImpl(std::shared_ptr<TUOExperimentsService> experimentsService)
    : experimentsService_(std::move(experimentsService)) {
#define CALL_EXPERIMENT(type, property, sourceProperty) property##_ = experimentsService_->sourceProperty();
#include "orvandakit/Services/CallExperiments/CallExperimentsTable.inc"
}

#define CALL_EXPERIMENT_LIVE(type, property, sourceProperty) \
  type CallExperimentsImpl::property() const { return experimentsService_->sourceProperty(); }
#include "orvandakit/Services/CallExperiments/CallExperimentsTable.inc"

std::shared_ptr<CallExperimentsImpl> CallExperimentsImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tags.slots[0]);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallExperimentsImpl");
  if (!std::dynamic_pointer_cast<const TUOCallID>(tags.slots[1])) {
    vantrel::fatalProgrammingError("callID is required to construct CallExperimentsImpl");
  }
  auto experiments = std::static_pointer_cast<TUOExperimentsService>(
      registry.internalService(&SRLAPIRecord<TUOExperimentsService>, SRLScopeTagSetCreateWithOneTag(accountID)));
  if (!experiments) return nullptr;
  return std::make_shared<CallExperimentsImpl>(std::move(experiments));
}

void TUOAddCallExperimentsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallExperiments, CallExperimentsImpl>();
}
