#include "orvandakit/Services/BackendConfig/BackendConfig.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"

std::shared_ptr<BackendConfig> SRLRegistryResolveBackendConfig(const SRLScopeTagRef& accountID) {
  if (!accountID) vantrel::fatalProgrammingError("BackendConfig lookup without an account id.");
  auto config = SRLService<BackendConfig>(accountID);
  if (!config) vantrel::fatalProgrammingError("The bound BackendConfig_API service is no BackendConfig.");
  return config;
}
