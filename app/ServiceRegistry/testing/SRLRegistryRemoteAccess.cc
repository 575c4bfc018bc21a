#include "app/ServiceRegistry/testing/SRLRegistryRemoteAccess.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLRegistryIvars.h"

const _SRLAPIRegistrationData* SRLRegistryRemoteAccess::apiIdentifierFromString(SRLRegistry& registry,
                                                                                const char* apiName) {
    if (!apiName) {
        OIV_REPORT_ERROR("apiIdentifierString must not be nil");
        return nullptr;
    }
    const std::string_view name(apiName);
    std::lock_guard guard(registry.lock_);
    for (const auto* module : registry.ivars_->modules) {
        for (const auto* binding = module->firstBinding; binding != module->endOfBindings; ++binding) {
            if (binding->api->nameView() == name) return binding->api;
        }
    }
    return nullptr;
}

const _SRLAPIRegistrationData* SRLRegistryRemoteAccess::apiIdentifierForProtocol(SRLRegistry& registry,
                                                                                 const SRLProtocol* protocol) {
    if (!protocol) return nullptr;
    std::lock_guard guard(registry.lock_);
    for (const auto* module : registry.ivars_->modules) {
        for (const auto* binding = module->firstBinding; binding != module->endOfBindings; ++binding) {
            const auto* api = binding->api;
            if (api->kind == SRLAPIKindNames && !api->instanceType.className && api->instanceType.protocolName &&
                protocol->name == api->instanceType.protocolName) {
                return api;
            }
        }
    }
    return nullptr;
}

SRLInstance SRLRegistryRemoteAccess::xp_internalService(SRLRegistry& registry, const char* apiName,
                                                        const WrapperRef& tags) {
    if (!tags) {
        OIV_REPORT_ERROR("Missing tag set for service:\n%@.", apiName);
        return nullptr;
    }
    const auto* api = apiIdentifierFromString(registry, apiName);
    if (!api) {
        if (apiName) OIV_REPORT_ERROR("Unknown API %@", apiName);
        return nullptr;
    }
    return registry.internalService(api, SRLScopeTagSetCreateWithTags(tags->tags()));
}

SRLInstance SRLRegistryRemoteAccess::xp_internalOptionalService(SRLRegistry& registry, const char* apiName,
                                                                const WrapperRef& tags) {
    if (!tags) {
        OIV_REPORT_ERROR("Missing tag set for service:\n%@.", apiName);
        return nullptr;
    }
    const auto* api = apiIdentifierFromString(registry, apiName);
    if (!api) return nullptr;
    return registry.internalOptionalService(api, SRLScopeTagSetCreateWithTags(tags->tags()));
}

std::vector<SRLInstance> SRLRegistryRemoteAccess::xp_internalMultiBoundService(SRLRegistry& registry,
                                                                               const char* apiName,
                                                                               const WrapperRef& tags) {
    if (!tags) {
        OIV_REPORT_ERROR("Missing tag set for service:\n%@.", apiName);
        return {};
    }
    const auto* api = apiIdentifierFromString(registry, apiName);
    if (!api) return {};
    return registry.internalMultiBoundService(api, SRLScopeTagSetCreateWithTags(tags->tags()));
}

bool SRLRegistryRemoteAccess::xp_internalHasImplementationForService(SRLRegistry& registry, const char* apiName) {
    const auto* api = apiIdentifierFromString(registry, apiName);
    if (!api) {
        if (apiName) OIV_REPORT_ERROR("Unknown API %@", apiName);
        return false;
    }
    return registry.internalHasImplementationForService(api);
}
