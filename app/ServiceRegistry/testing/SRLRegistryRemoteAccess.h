#pragma once

#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRuntimeTypes.h"
#include "app/ServiceRegistry/testing/SRLScopeTagSetCodableWrapper.h"

// The registry's entries by API name, for callers in another process. Linked
// only into test executables.
class SRLRegistryRemoteAccess {
public:
    using WrapperRef = std::shared_ptr<const SRLScopeTagSetCodableWrapper>;

    // The API record of that name in the registry's modules; null when none.
    // A null name reports.
    static const _SRLAPIRegistrationData* apiIdentifierFromString(SRLRegistry& registry, const char* apiName);
    // The first interface-named API record (without class name) of |protocol|.
    static const _SRLAPIRegistrationData* apiIdentifierForProtocol(SRLRegistry& registry,
                                                                   const SRLProtocol* protocol);

    static SRLInstance xp_internalService(SRLRegistry& registry, const char* apiName, const WrapperRef& tags);
    static SRLInstance xp_internalOptionalService(SRLRegistry& registry, const char* apiName, const WrapperRef& tags);
    static std::vector<SRLInstance> xp_internalMultiBoundService(SRLRegistry& registry, const char* apiName,
                                                                 const WrapperRef& tags);
    static bool xp_internalHasImplementationForService(SRLRegistry& registry, const char* apiName);
};
