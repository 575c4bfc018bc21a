#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRegistryIvars.h"

SRLImplementationRef SRLRegistry::implementationForSingleBoundServiceLocked(const _SRLAPIRegistrationData* api) {
    if (auto it = ivars_->singleBindings.find(api); it != ivars_->singleBindings.end()) return it->second;
    if (!lazilyRegisterBindingsForAPILocked(api)) return nullptr;
    auto it = ivars_->singleBindings.find(api);
    return it == ivars_->singleBindings.end() ? nullptr : it->second;
}

void SRLRegistry::reportMissingBindingLocked(const _SRLAPIRegistrationData* api, bool required) {
    if (ivars_->state == State::Registered) {
        if (required) OIV_REPORT_ERROR("No binding was found for required, single-bound service: %s", api->name);
    } else if (required || ivars_->state == State::Registering) {
        OIV_REPORT_ERROR("A service injector was called prior to service bindings being registered.\n\nService: %s",
                         api->name);
    }
}

SRLInstance SRLRegistry::internalService(const _SRLAPIRegistrationData* api, const SRLScopeTagSet& scopeTags) {
    if (!api) {
        OIV_REPORT_ERROR("|apiIdentifier| cannot be nil!");
        return nullptr;
    }
    SRLImplementationRef implementation;
    {
        std::lock_guard guard(lock_);
        implementation = implementationForSingleBoundServiceLocked(api);
        if (!implementation || !implementation->factoryBlock()) {
            reportMissingBindingLocked(api, true);
            return nullptr;
        }
    }
    SRLInstance instance = implementation->factoryBlock()(*this, scopeTags);
    if (!instance) {
        OIV_REPORT_ERROR(
            "Implementation of %@, bound to required service %s, returned nil.\nImplementation metadata: "
            "%@" SRL_REGISTRY_HELP_LINE,
            implementation->instanceType(), api->name, implementation);
        return nullptr;
    }
    return implementation->instanceForAPI(instance, api);
}

SRLInstance SRLRegistry::internalOptionalService(const _SRLAPIRegistrationData* api,
                                                 const SRLScopeTagSet& scopeTags) {
    if (!api) {
        OIV_REPORT_ERROR("|apiIdentifier| cannot be nil!");
        return nullptr;
    }
    SRLImplementationRef implementation;
    {
        std::lock_guard guard(lock_);
        implementation = implementationForSingleBoundServiceLocked(api);
        if (!implementation || !implementation->factoryBlock()) {
            reportMissingBindingLocked(api, false);
            return nullptr;
        }
    }
    return implementation->instanceForAPI(implementation->factoryBlock()(*this, scopeTags), api);
}

std::vector<SRLInstance> SRLRegistry::internalMultiBoundService(const _SRLAPIRegistrationData* api,
                                                                const SRLScopeTagSet& scopeTags) {
    if (!api) {
        OIV_REPORT_ERROR("|apiIdentifier| cannot be nil!");
        return {};
    }
    std::vector<SRLImplementationRef> implementations;
    {
        std::lock_guard guard(lock_);
        auto it = ivars_->multiBindings.find(api);
        if (it == ivars_->multiBindings.end()) {
            lazilyRegisterBindingsForAPILocked(api);
            it = ivars_->multiBindings.find(api);
        }
        if (it != ivars_->multiBindings.end()) {
            implementations = it->second;
        } else if (ivars_->state == State::Registering) {
            OIV_REPORT_ERROR(
                "A service injector was called prior to service bindings being registered.\n\nService: %s",
                api->name);
            return {};
        }
    }
    std::vector<SRLInstance> instances;
    instances.reserve(implementations.size());
    for (const auto& implementation : implementations) {
        SRLInstance instance =
            implementation->factoryBlock() ? implementation->factoryBlock()(*this, scopeTags) : nullptr;
        if (!instance) {
            OIV_REPORT_ERROR(
                "Implementation of %@, bound to multi-bound service %s, returned nil.\nImplementation metadata: "
                "%@" SRL_REGISTRY_HELP_LINE,
                implementation->instanceType(), api->name, implementation);
            continue;
        }
        instances.push_back(implementation->instanceForAPI(instance, api));
    }
    return instances;
}

bool SRLRegistry::internalHasImplementationForService(const _SRLAPIRegistrationData* api) {
    if (!api) {
        OIV_REPORT_ERROR("|apiIdentifier| cannot be nil!");
        return false;
    }
    std::lock_guard guard(lock_);
    return implementationForSingleBoundServiceLocked(api) != nullptr;
}
