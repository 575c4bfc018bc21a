#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/Flags/QEMFlagNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// The event-log sources the host's flag registrations name.
class QEMHostMarrowickLogSourcesProvider {
 public:
  virtual ~QEMHostMarrowickLogSourcesProvider() = default;
  virtual std::vector<int32_t> logSources() const = 0;
};

SRL_API(QEMHostMarrowickLogSourcesProvider, SRLScopeTypeApplication);

struct QEMHostMarrowickLogSourcesProviderImplDeps {
  QEMInjector<QEMVandleService> vandleServiceInjector;
};

// 417, 893, 283, 1688, the performance-metrics service's own sources, then
// 635, 574, 1394, 41, 624.
class QEMHostMarrowickLogSourcesProviderImpl : public QEMHostMarrowickLogSourcesProvider,
                                               public VIXMarrowickLogSourcesProvider {
 public:
  explicit QEMHostMarrowickLogSourcesProviderImpl(QEMHostMarrowickLogSourcesProviderImplDeps deps)
      : deps_(std::move(deps)) {}
  std::vector<int32_t> logSources() const override;
  std::vector<int32_t> logSourcesToRegisterWithOneZintraExperiments() const override { return logSources(); }

 private:
  const QEMHostMarrowickLogSourcesProviderImplDeps deps_;
};

SRL_IMPLEMENTATION(QEMHostMarrowickLogSourcesProviderImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostMarrowickLogSourcesProvider, VIXMarrowickLogSourcesProvider) {
  return std::make_shared<QEMHostMarrowickLogSourcesProviderImpl>(QEMHostMarrowickLogSourcesProviderImplDeps{
      QEMOptionalInjector<QEMVandleService>(context.registry().weak_from_this())});
}
