#pragma once

// Injector blocks: each resolves its service through the registry when
// called, so services may depend on ones made after them.

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"
#include "app/Util/EUKAccountID.h"

template <typename API>
std::function<std::shared_ptr<API>()> PUZRegistryInjector(SRLRegistry& registry, bool optional) {
  return [weak = registry.weak_from_this(), optional]() -> std::shared_ptr<API> {
    auto strong = weak.lock();
    if (!strong) return nullptr;
    auto instance = optional ? strong->internalOptionalService(&SRLAPIRecord<API>, {})
                             : strong->internalService(&SRLAPIRecord<API>, {});
    return std::static_pointer_cast<API>(instance);
  };
}

// For account-scoped services: the account id is the scope tag; no id gives
// null.
template <typename API>
std::function<std::shared_ptr<API>(const EUKAccountIDRef&)> PUZAccountRegistryInjector(SRLRegistry& registry,
                                                                                        bool optional) {
  return [weak = registry.weak_from_this(), optional](const EUKAccountIDRef& accountID) -> std::shared_ptr<API> {
    auto strong = weak.lock();
    if (!strong || !accountID) return nullptr;
    auto tags = SRLScopeTagSetCreateWithOneTag(accountID);
    auto instance = optional ? strong->internalOptionalService(&SRLAPIRecord<API>, tags)
                             : strong->internalService(&SRLAPIRecord<API>, tags);
    return std::static_pointer_cast<API>(instance);
  };
}
