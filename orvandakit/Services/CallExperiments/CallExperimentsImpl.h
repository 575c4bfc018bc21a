#pragma once

// One call's fixed view of the account's experiments: every value but the
// cloud-encryption link is copied from the experiments service when the call
// scope first asks, so a flag refresh in the middle of a call does not change
// the call's behaviour half-way.

#include <cstdint>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"

class CallExperimentsImpl final : public CallExperiments {
 public:
  // Reads the copied values now, each once, in interface order.
  explicit CallExperimentsImpl(std::shared_ptr<TUOExperimentsService> experimentsService);

#define CALL_EXPERIMENT(type, property, sourceProperty) \
  type property() const override { return property##_; }
#define CALL_EXPERIMENT_LIVE(type, property, sourceProperty) type property() const override;
#include "orvandakit/Services/CallExperiments/CallExperimentsTable.inc"

 private:
  const std::shared_ptr<TUOExperimentsService> experimentsService_;
  // Set in the constructor only.
#define CALL_EXPERIMENT(type, property, sourceProperty) type property##_{};
#include "orvandakit/Services/CallExperiments/CallExperimentsTable.inc"
};

// Reads the account id (tag 0) and the call id (tag 1), stopping the process
// with "accountID is required to construct CallExperimentsImpl" or "callID is
// required to construct CallExperimentsImpl" when one is missing, and builds
// the instance from the account's experiments service; null (reported by the
// registry) when that service is not bound.
std::shared_ptr<CallExperimentsImpl> CallExperimentsImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

// One instance per call scope, kept for every later lookup with the same tags.
SRL_IMPLEMENTATION(CallExperimentsImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized, CallExperiments) {
  return CallExperimentsImplMake(context.registry(), context.tags());
}

class SRLBindingsModuleBuilder;
// Binds CallExperimentsImpl for "CallExperiments_API".
void TUOAddCallExperimentsBindings(SRLBindingsModuleBuilder& builder);
