#pragma once

// Looking services up in the shared registry by their C++ interface type.

#include <bit>
#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// Each goes to the shared registry. Tags given as parameters must not be null
// (reported, and nothing is asked).

template <typename API>
std::shared_ptr<API> SRLService(const SRLScopeTagSet& tags = {}) {
    static_assert(!SRLAPIDeclaration<API>::multiBound, "use SRLMultiBoundServices for multi-bound APIs");
    return std::static_pointer_cast<API>(
        SRLRegistrySharedInstanceForProviders()->internalService(&SRLAPIRecord<API>, tags));
}

template <typename API>
std::shared_ptr<API> SRLService(const SRLScopeTagRef& tag0) {
    static_assert(std::popcount(SRLAPIDeclaration<API>::scope) == 1, "the API takes a different number of tags");
    if (!SRLAssertParameterIsNotNil(tag0)) return nullptr;
    return SRLService<API>(SRLScopeTagSetCreateWithOneTag(tag0));
}

template <typename API>
std::shared_ptr<API> SRLService(const SRLScopeTagRef& tag0, const SRLScopeTagRef& tag1) {
    static_assert(std::popcount(SRLAPIDeclaration<API>::scope) == 2, "the API takes a different number of tags");
    if (!SRLAssertParameterIsNotNil(tag0) || !SRLAssertParameterIsNotNil(tag1)) return nullptr;
    return SRLService<API>(SRLScopeTagSetCreateWithTwoTags(tag0, tag1));
}

template <typename API>
std::shared_ptr<API> SRLOptionalService(const SRLScopeTagSet& tags = {}) {
    static_assert(!SRLAPIDeclaration<API>::multiBound, "use SRLMultiBoundServices for multi-bound APIs");
    return std::static_pointer_cast<API>(
        SRLRegistrySharedInstanceForProviders()->internalOptionalService(&SRLAPIRecord<API>, tags));
}

template <typename API>
std::shared_ptr<API> SRLOptionalService(const SRLScopeTagRef& tag0) {
    static_assert(std::popcount(SRLAPIDeclaration<API>::scope) == 1, "the API takes a different number of tags");
    if (!SRLAssertParameterIsNotNil(tag0)) return nullptr;
    return SRLOptionalService<API>(SRLScopeTagSetCreateWithOneTag(tag0));
}

template <typename API>
std::shared_ptr<API> SRLOptionalService(const SRLScopeTagRef& tag0, const SRLScopeTagRef& tag1) {
    static_assert(std::popcount(SRLAPIDeclaration<API>::scope) == 2, "the API takes a different number of tags");
    if (!SRLAssertParameterIsNotNil(tag0) || !SRLAssertParameterIsNotNil(tag1)) return nullptr;
    return SRLOptionalService<API>(SRLScopeTagSetCreateWithTwoTags(tag0, tag1));
}

template <typename API>
std::vector<std::shared_ptr<API>> SRLMultiBoundServices(const SRLScopeTagSet& tags = {}) {
    static_assert(SRLAPIDeclaration<API>::multiBound, "use SRLService for single-bound APIs");
    std::vector<std::shared_ptr<API>> services;
    for (auto& instance :
         SRLRegistrySharedInstanceForProviders()->internalMultiBoundService(&SRLAPIRecord<API>, tags)) {
        services.push_back(std::static_pointer_cast<API>(std::move(instance)));
    }
    return services;
}

template <typename API>
bool SRLHasImplementation() {
    return SRLRegistrySharedInstanceForProviders()->internalHasImplementationForService(&SRLAPIRecord<API>);
}
