#pragma once

// Makes call identifiers and ends call scopes. One instance for the whole
// application; it keeps no state of its own, so it may be used from any
// thread (the registry's own lock guards scope removal).

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/Services/InCall/Neighbours.h"

class CallIDManager {
 public:
  virtual ~CallIDManager() = default;
  // The caller supplies the UUID.
  virtual TUOCallIDRef makeCallID(const MeetingUUID& uuid, const ConferenceIdentifier& identifier) = 0;
  // Drops every registry scope that holds |callID|, with every instance kept
  // in it. Called by the call's owner when its context is released.
  virtual void removeCallScope(const TUOCallIDRef& callID) = 0;
};

SRL_API(CallIDManager, SRLScopeTypeApplication);

inline constexpr int32_t kCallIDCreatedImpression = 8476;
inline constexpr int32_t kCallScopeRemovedImpression = 8477;

class CallIDManagerImpl final : public CallIDManager {
 public:
  // |registry| is the registry whose scopes a call occupies; the impression
  // factory may be null (then nothing is reported).
  CallIDManagerImpl(std::weak_ptr<SRLRegistry> registry,
                    std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory);

  TUOCallIDRef makeCallID(const MeetingUUID& uuid, const ConferenceIdentifier& identifier) override;
  void removeCallScope(const TUOCallIDRef& callID) override;

 private:
  // Asked anew for each report: the foreground account may change.
  void reportImpression(int32_t code);

  const std::weak_ptr<SRLRegistry> registry_;
  const std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory_;
};

std::shared_ptr<CallIDManagerImpl> CallIDManagerImplMake(SRLRegistry& registry);

template <>
struct SRLImplementationDeclaration<CallIDManagerImpl> {
  static constexpr char identifier[] = "CallIDManagerImpl_1906895_CallIDManager";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<CallIDManager>;
  static std::shared_ptr<CallIDManagerImpl> make(const SRLFactoryContext<CallIDManagerImpl>& context) {
    return CallIDManagerImplMake(context.registry());
  }
};

// The shared registry's manager.
std::shared_ptr<CallIDManager> SRLRegistryResolveCallIDManager();

void TUOAddCallIDManagerBindings(SRLBindingsModuleBuilder& builder);
