#pragma once

// The telephony modules' own service registry, apart from the process-wide
// SRLRegistry. A service is registered under a key type naming the instance
// type (Service) and the options type (Options), with a policy deciding
// whether each resolution makes a new instance or shares one per scope:
//
//   struct CallLogKey {
//     using Service = std::shared_ptr<CallLog>;
//     using Options = AccountScopeOptions;
//   };
//   ServiceRegistry::shared().registerService<CallLogKey>(
//       AccountScope<AccountScopeOptions>{}, [](const AccountScopeOptions& o) { return makeCallLog(o); });
//   auto log = ServiceRegistry::shared().resolve<CallLogKey>(AccountScopeOptions(account));
//
// Registration and slots are keyed by the Service type: two keys naming the
// same Service share one registration (the later wins) and one slot.

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Telvox/ServiceRegistry/ContainerProgrammingError.h"
#include "app/Telvox/ServiceRegistry/Scopes.h"
#include "app/Telvox/ServiceRegistry/ServiceContainer.h"
#include "app/Telvox/ServiceRegistry/ServiceKeys.h"
#include "app/Telvox/ServiceRegistry/ServiceOptions.h"

namespace telvox {

// A key type: used as a type, never as a value.
template <typename K>
concept ServiceRegistrationKey = requires {
  typename K::Service;
  typename K::Options;
  requires ServiceOptionsType<typename K::Options>;
  requires std::copy_constructible<typename K::Service>;
};

template <typename P, typename Service, typename Options>
concept ServiceRegistryPolicy = requires(const P& policy, const ServiceKey& serviceType) {
  { policy.makeServiceFactory(serviceType) } -> std::convertible_to<std::function<Service(const Options&)>>;
};

// A new instance on every resolution, owned by the caller alone.
template <typename Service, ServiceOptionsType Options>
struct DefaultServiceRegistryPolicy {
  using ServiceFactoryType = std::function<Service(const Options&)>;

  ServiceFactoryType serviceFactory;

  ServiceFactoryType makeServiceFactory(const ServiceKey&) const { return serviceFactory; }
};

// One instance per container that the scope picks, made on the first
// resolution there and kept until that container is cleared.
template <typename Service, ServiceOptionsType Options, ScopeType Scope>
  requires std::same_as<typename Scope::Options, Options>
struct ScopePolicy {
  using ServiceFactoryType = std::function<Service(const Options&)>;

  Scope scope;
  ServiceFactoryType serviceFactory;

  ServiceFactoryType makeServiceFactory(const ServiceKey& serviceType) const {
    return [policy = *this, serviceType](const Options& options) -> Service {
      auto container = policy.scope.scopedContainer(options);
      std::any instance =
          container->instanceOrMake(serviceType, [&] { return std::any(Service(policy.serviceFactory(options))); });
      return registry_detail::checkedCast<Service>(instance);
    };
  }
};

// Makes a type-erased instance from type-erased options.
using ServiceFactory = std::function<std::any(const std::any& options)>;

// The table of factories, at most one per service type.
class ServiceFactoryContainer {
 public:
  virtual ~ServiceFactoryContainer() = default;
  // An empty function when none is registered.
  virtual ServiceFactory factory(const ServiceKey& key) const = 0;
  // Replaces any earlier factory; an empty function removes it.
  virtual void setFactory(ServiceFactory factory, const ServiceKey& key) = 0;
};

class ServiceRegistry {
 public:
  // Over a new factory table of its own.
  ServiceRegistry();
  explicit ServiceRegistry(std::shared_ptr<ServiceFactoryContainer> container);

  // The process-wide registry, made on first use.
  static ServiceRegistry& shared();

  const std::shared_ptr<ServiceFactoryContainer>& container() const { return container_; }

  template <ServiceRegistrationKey Key, typename Policy>
    requires ServiceRegistryPolicy<Policy, typename Key::Service, typename Key::Options>
  void registerService(const Policy& policy) {
    using Service = typename Key::Service;
    using Options = typename Key::Options;
    std::function<Service(const Options&)> made = policy.makeServiceFactory(ServiceKey::of<Service>());
    container_->setFactory(
        [made = std::move(made)](const std::any& options) -> std::any {
          return std::any(Service(made(registry_detail::checkedCast<Options>(options))));
        },
        ServiceKey::of<Service>());
  }

  // A new instance on every resolution.
  template <ServiceRegistrationKey Key, typename F>
    requires std::is_invocable_r_v<typename Key::Service, F&, const typename Key::Options&>
  void registerService(F factory) {
    registerService<Key>(DefaultServiceRegistryPolicy<typename Key::Service, typename Key::Options>{std::move(factory)});
  }

  // One instance per container that |scope| picks.
  template <ServiceRegistrationKey Key, ScopeType Scope, typename F>
    requires std::same_as<typename Scope::Options, typename Key::Options> &&
             std::is_invocable_r_v<typename Key::Service, F&, const typename Key::Options&>
  void registerService(Scope scope, F factory) {
    registerService<Key>(
        ScopePolicy<typename Key::Service, typename Key::Options, Scope>{std::move(scope), std::move(factory)});
  }

  // Resolving a service that was never registered is a programming error:
  // the key is logged and the process stops.
  template <ServiceRegistrationKey Key>
  typename Key::Service resolve(const typename Key::Options& options) const {
    using Service = typename Key::Service;
    const ServiceKey serviceKey = ServiceKey::of<Service>();
    ServiceFactory factory = container_->factory(serviceKey);
    if (!factory) stopOnUnregistered(ServiceKey::of<Key>(), serviceKey);
    return registry_detail::checkedCast<Service>(factory(std::any(options)));
  }

  template <ServiceRegistrationKey Key>
    requires std::same_as<typename Key::Options, EmptyServiceOptions>
  typename Key::Service resolve() const {
    return resolve<Key>(EmptyServiceOptions());
  }

 private:
  class FactoryContainer;

  [[noreturn]] static void stopOnUnregistered(const ServiceKey& registrationKey, const ServiceKey& serviceKey);

  std::shared_ptr<ServiceFactoryContainer> container_;
};

}  // namespace telvox
