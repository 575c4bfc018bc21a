#pragma once

// Composed dependencies of the host services: one injector per dependency,
// called at every use, so each use is a fresh registry lookup and the
// registry's memoisation decides whether the same instance comes back.
// Tests build dependency objects from plain lambdas instead.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

template <typename API>
using QEMInjector = std::function<std::shared_ptr<API>()>;

// An account-scoped dependency: the injector takes the account identifier.
template <typename API>
using QEMAccountInjector = std::function<std::shared_ptr<API>(const SRLScopeTagRef& accountID)>;

// Every implementation bound to a multi-bound interface, in binding order.
template <typename API>
using QEMMultiBoundInjector = std::function<std::vector<std::shared_ptr<API>>()>;

// The value of a producing block, computed on first access and kept.
template <typename T>
class QEMLazy {
 public:
  explicit QEMLazy(std::function<T()> block) : block_(std::move(block)) {}
  const T& value() {
    std::call_once(once_, [this] {
      value_.emplace(block_ ? block_() : T{});
      block_ = nullptr;
    });
    return *value_;
  }

 private:
  std::once_flag once_;
  std::function<T()> block_;
  std::optional<T> value_;
};

// The lazy accessor of a dependency: a new lazy holder around the injector
// on every call.
template <typename API>
std::shared_ptr<QEMLazy<std::shared_ptr<API>>> QEMMakeLazy(const QEMInjector<API>& injector) {
  return std::make_shared<QEMLazy<std::shared_ptr<API>>>(injector);
}

// Registry-backed injectors. The registry is held weakly: a dependency
// object must not keep its registry alive.
template <typename API>
QEMInjector<API> QEMRequiredInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry = std::move(registry)]() -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong) return nullptr;
    return std::static_pointer_cast<API>(strong->internalService(&SRLAPIRecord<API>, SRLScopeTagSet{}));
  };
}

template <typename API>
QEMInjector<API> QEMOptionalInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry = std::move(registry)]() -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong) return nullptr;
    return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, SRLScopeTagSet{}));
  };
}

template <typename API>
QEMAccountInjector<API> QEMRequiredAccountInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry = std::move(registry)](const SRLScopeTagRef& accountID) -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong || !accountID) return nullptr;
    return std::static_pointer_cast<API>(
        strong->internalService(&SRLAPIRecord<API>, SRLScopeTagSetCreateWithOneTag(accountID)));
  };
}

template <typename API>
QEMMultiBoundInjector<API> QEMMultiBoundRegistryInjector(std::weak_ptr<SRLRegistry> registry) {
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

// The options a factory requires: without them it reports the missing
// options for |implementationClass| and yields nothing.
template <typename Options>
std::shared_ptr<Options> QEMRequireImplOptions(std::shared_ptr<Options> options, const char* implementationClass) {
  if (!options) {
    OIV_REPORT_ERROR("|impl_options| cannot be nil, required by implementation class %@", implementationClass);
  }
  return options;
}
