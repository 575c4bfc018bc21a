#pragma once

// The tables of SRLRegistry, shared by its source files (not for other
// modules).

#include <optional>
#include <unordered_map>
#include <vector>

#include "app/ServiceRegistry/SRLRegistry.h"

struct SRLRegistryIvars {
    // A null value marks an API known to be unbound.
    std::unordered_map<const _SRLAPIRegistrationData*, SRLImplementationRef> singleBindings;
    // Insertion order; equal implementations are held once.
    std::unordered_map<const _SRLAPIRegistrationData*, std::vector<SRLImplementationRef>> multiBindings;
    std::unordered_map<SRLScopeTagSet, std::shared_ptr<SRLMemoizingScope>, SRLScopeTagSetHasher> scopes;
    std::vector<const _SRLBindingsRegistrationData*> modules;
    SRLConfigurationProviderMap configurationProviders;
    SRLRegistry::State state = SRLRegistry::State::NoModules;
    std::optional<bool> multipleModulesAllowed;
};
