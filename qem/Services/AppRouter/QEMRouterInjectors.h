#pragma once

// Injector blocks of the routers' composed dependencies: each call is a fresh
// registry lookup, so the registry's memoisation decides whether the same
// instance comes back. Tests fill the dependencies with plain lambdas.

#include <functional>
#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

template <typename API>
using QEMRouterInjector = std::function<std::shared_ptr<API>()>;

// An account-scoped dependency: the injector takes the account identifier.
template <typename API>
using QEMRouterAccountInjector = std::function<std::shared_ptr<API>(const SRLScopeTagRef& accountID)>;

template <typename API>
using QEMRouterMultiInjector = std::function<std::vector<std::shared_ptr<API>>()>;

// The registry is held weakly: a dependencies object must not keep it alive.
template <typename API>
QEMRouterInjector<API> QEMRouterRegistryInjector(std::weak_ptr<SRLRegistry> registry, bool optional) {
  return [registry = std::move(registry), optional]() -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong) return nullptr;
    const SRLScopeTagSet tags{};
    return std::static_pointer_cast<API>(optional ? strong->internalOptionalService(&SRLAPIRecord<API>, tags)
                                                  : strong->internalService(&SRLAPIRecord<API>, tags));
  };
}

template <typename API>
QEMRouterAccountInjector<API> QEMRouterRegistryAccountInjector(std::weak_ptr<SRLRegistry> registry, bool optional) {
  return [registry = std::move(registry), optional](const SRLScopeTagRef& accountID) -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong || !accountID) return nullptr;
    const SRLScopeTagSet tags = SRLScopeTagSetCreateWithOneTag(accountID);
    return std::static_pointer_cast<API>(optional ? strong->internalOptionalService(&SRLAPIRecord<API>, tags)
                                                  : strong->internalService(&SRLAPIRecord<API>, tags));
  };
}

template <typename API>
QEMRouterMultiInjector<API> QEMRouterRegistryMultiInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry = std::move(registry)]() -> std::vector<std::shared_ptr<API>> {
    std::vector<std::shared_ptr<API>> services;
    auto strong = registry.lock();
    if (!strong) return services;
    for (auto& instance : strong->internalMultiBoundService(&SRLAPIRecord<API>, SRLScopeTagSet{})) {
      if (instance) services.push_back(std::static_pointer_cast<API>(std::move(instance)));
    }
    return services;
  };
}

// Calls |injector| when there is one.
template <typename API>
std::shared_ptr<API> QEMRouterResolve(const QEMRouterInjector<API>& injector) {
  return injector ? injector() : nullptr;
}
template <typename API>
std::shared_ptr<API> QEMRouterResolve(const QEMRouterAccountInjector<API>& injector, const SRLScopeTagRef& account) {
  return injector ? injector(account) : nullptr;
}
