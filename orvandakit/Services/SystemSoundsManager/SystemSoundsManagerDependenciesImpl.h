#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerDeps.h"

// Per-account dependencies resolved through the registry: the experiments
// service and the ongoing-call monitor once each (the monitor optionally),
// the call's participation mode on every use (nothing bound: a full call).
class SystemSoundsManagerImplDependenciesImpl : public SystemSoundsManagerImplDependencies {
 public:
  SystemSoundsManagerImplDependenciesImpl(std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID);

  const EUKAccountIDRef& accountID() const override { return accountID_; }
  std::optional<systemsounds_deps::CallParticipationMode> callParticipationMode(
      const std::string& callID) const override;
  std::shared_ptr<systemsounds_deps::SystemSoundsFlags> experimentsService() const override;
  std::shared_ptr<systemsounds_deps::OngoingCallMonitor> ongoingCallMonitor() const override;
  std::shared_ptr<systemsounds_deps::TimerService> timerService() const override;
  std::shared_ptr<SystemSoundsAudioPlayerFactory> audioPlayerFactory() const override;
  std::shared_ptr<systemsounds_deps::SystemSoundsResources> resources() const override;

 private:
  const std::weak_ptr<SRLRegistry> registry_;
  const EUKAccountIDRef accountID_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<systemsounds_deps::SystemSoundsFlags> experiments_;
  mutable std::shared_ptr<systemsounds_deps::OngoingCallMonitor> ongoingCallMonitor_;
  mutable bool experimentsResolved_ = false, ongoingCallMonitorResolved_ = false;
  mutable std::shared_ptr<systemsounds_deps::TimerService> timerService_;
  const std::shared_ptr<SystemSoundsAudioPlayerFactory> audioPlayerFactory_;
  const std::shared_ptr<systemsounds_deps::SystemSoundsResources> resources_;
};

std::shared_ptr<SystemSoundsManagerImplDependenciesImpl> SystemSoundsManagerImplDependenciesImplMakeForScope(
    SRLRegistry& registry, const SRLScopeTagRef& tag0);

// The participation mode of a call as the call core reports it (call scope
// in the call core; here a lookup the call core binds).
class SystemSoundsCallStateProvider {
 public:
  virtual ~SystemSoundsCallStateProvider() = default;
  virtual std::optional<systemsounds_deps::CallParticipationMode> participationMode(const EUKAccountIDRef& account,
                                                                                    const std::string& callID) = 0;
};
SRL_API(SystemSoundsCallStateProvider, SRLScopeTypeApplication);

SRL_IMPLEMENTATION(SystemSoundsManagerImplDependenciesImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   SystemSoundsManagerImplDependencies) {
  return SystemSoundsManagerImplDependenciesImplMakeForScope(context.registry(),
                                                             SRLScopeTagSetTagForIndex(context.tags(), 0));
}
