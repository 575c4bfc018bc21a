#include <string>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRegistryIvars.h"
#include "app/ServiceRegistry/SRLSignpost.h"

std::shared_ptr<SRLMemoizingScope> SRLRegistry::scopeWithTags(const SRLScopeTagSet& tags) {
    std::lock_guard guard(lock_);
    auto& scope = ivars_->scopes[tags];
    if (!scope) scope = std::make_shared<SRLMemoizingScope>();
    return scope;
}

void SRLRegistry::removeScopesWithTag(const SRLScopeTagRef& tag) {
    if (!tag) {
        OIV_REPORT_ERROR("tag cannot be nil!");
        return;
    }
    std::vector<std::shared_ptr<SRLMemoizingScope>> removed;
    std::vector<std::weak_ptr<void>> instances;
    std::shared_ptr<SRLScopeLifecycleDelegate> delegate;
    {
        std::lock_guard guard(lock_);
        delegate = scopeLifecycleDelegate_.lock();
        for (auto it = ivars_->scopes.begin(); it != ivars_->scopes.end();) {
            if (!SRLScopeTagSetContainsTag(it->first, *tag)) {
                ++it;
                continue;
            }
            if (delegate) {
                for (auto& instance : it->second->instances()) instances.emplace_back(instance);
            }
            removed.push_back(std::move(it->second));
            it = ivars_->scopes.erase(it);
        }
    }
    // Instances are released here, outside the lock: their destructors may
    // use the registry.
    removed.clear();
    if (delegate) delegate->didRemoveScopesWithTag(tag, instances);
}

SRLFactoryBlock SRLRegistry::scopedBlockForFactory(SRLFactoryFunction factory,
                                                   const _SRLImplementationRegistrationData* implementationIdentifier,
                                                   SRLScopeType apiScope, SRLScopeType implScope, uint64_t lifetime) {
    const _SRLImplementationRegistrationData* record = implementationIdentifier;
    if (lifetime == SRLLifetimeDirect) {
        return [factory, record, apiScope, implScope](SRLRegistry& registry, const SRLScopeTagSet& tags) -> SRLInstance {
            auto masked = SRLScopeTagSetMaskingWithScopes(tags, apiScope, implScope);
            if (!masked || !factory) return nullptr;
            SRLSignpostInterval signpost(record ? record->identifier : "");
            return factory(registry, &*masked);
        };
    }
    return [factory, record, apiScope, implScope](SRLRegistry& registry, const SRLScopeTagSet& tags) -> SRLInstance {
        // A set that does not fit is refused: keeping the instance under the
        // empty set would hand one account's instance to every account.
        auto masked = SRLScopeTagSetMaskingWithScopes(tags, apiScope, implScope);
        if (!masked || !factory) return nullptr;
        auto scope = registry.scopeWithTags(*masked);
        return scope->instanceForIdentifier(
            record,
            [&]() -> SRLInstance {
                SRLSignpostInterval signpost(record ? record->identifier : "");
                return factory(registry, &*masked);
            },
            record ? record->identifier : "");
    };
}

SRLInstance SRLRegistry::internalImplementationConfigForIdentifier(
    const _SRLImplementationRegistrationData* implementation) {
    SRLConfigurationCallback provider;
    {
        std::lock_guard guard(lock_);
        auto it = ivars_->configurationProviders.find(implementation);
        if (it == ivars_->configurationProviders.end() || !it->second) return nullptr;
        provider = it->second;
    }
    return configScope_->instanceForIdentifier(implementation, provider,
                                               implementation ? implementation->identifier : "");
}
