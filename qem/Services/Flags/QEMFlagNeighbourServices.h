#pragma once

// The least of the identity library, the metrics service and the account
// menu that the host flag service uses. Their own subsystems implement them;
// the flag classes themselves are the flag system's (flags/Marrowick).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

// The identity library's shared service.
class PUZSharedLibraryService {
 public:
  virtual ~PUZSharedLibraryService() = default;
};

namespace qem_flags_deps {

// The flag system's account source over the identity library. The identity
// library does not list its accounts here yet, so a sync covers the
// logged-out account only.
class ZAVMarrowickPUZAccountService : public ZAVMarrowickAccountService {
 public:
  explicit ZAVMarrowickPUZAccountService(std::shared_ptr<PUZSharedLibraryService> sharedLibraryService)
      : sharedLibraryService_(std::move(sharedLibraryService)) {}
  const std::shared_ptr<PUZSharedLibraryService>& sharedLibraryService() const { return sharedLibraryService_; }
  std::vector<std::shared_ptr<ZAVMarrowickAccount>> ZAVAccounts() const override { return {}; }

 private:
  std::shared_ptr<PUZSharedLibraryService> sharedLibraryService_;
};

}  // namespace qem_flags_deps

// The log sources of the performance-metrics service, offered by it beside
// its start; found with dynamic_cast, so a service without it adds none.
class QEMVandleLogSources {
 public:
  virtual ~QEMVandleLogSources() = default;
  virtual std::vector<int32_t> logSources() const = 0;
};

// The account-menu library's source of the log sources it registers.
class VIXMarrowickLogSourcesProvider {
 public:
  virtual ~VIXMarrowickLogSourcesProvider() = default;
  virtual std::vector<int32_t> logSourcesToRegisterWithOneZintraExperiments() const = 0;
};

SRL_API(PUZSharedLibraryService, SRLScopeTypeApplication);
SRL_API(VIXMarrowickLogSourcesProvider, SRLScopeTypeApplication);
