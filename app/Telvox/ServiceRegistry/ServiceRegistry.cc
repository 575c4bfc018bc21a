#include "app/Telvox/ServiceRegistry/ServiceRegistry.h"

#include <unordered_map>

#include "platform/dispatch/DispatchQueue.h"

namespace telvox {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueueAttributes;

// Reads are synchronous on its own concurrent queue, writes are barriers.
class ServiceRegistry::FactoryContainer : public ServiceFactoryContainer {
 public:
  FactoryContainer()
      : lockQueue_(DispatchQueue::create("com.zintra.Mirvaten.ServiceRegistry.FactoryContainer",
                                         QueueAttributes::concurrent())),
        state_(std::make_shared<State>()) {}

  ServiceFactory factory(const ServiceKey& key) const override {
    ServiceFactory found;
    lockQueue_->sync([&] {
      auto it = state_->factories.find(key);
      if (it != state_->factories.end()) found = it->second;
    });
    return found;
  }

  void setFactory(ServiceFactory factory, const ServiceKey& key) override {
    lockQueue_->barrierAsync([state = state_, key, factory = std::move(factory)]() mutable {
      if (factory) {
        state->factories.insert_or_assign(key, std::move(factory));
      } else {
        state->factories.erase(key);
      }
    });
  }

 private:
  struct State {
    std::unordered_map<ServiceKey, ServiceFactory> factories;
  };

  const platform::dispatch::QueuePtr lockQueue_;
  // Shared with pending writes, which may outlive the container.
  const std::shared_ptr<State> state_;
};

ServiceRegistry::ServiceRegistry() : ServiceRegistry(std::make_shared<FactoryContainer>()) {}

ServiceRegistry::ServiceRegistry(std::shared_ptr<ServiceFactoryContainer> container)
    : container_(container ? std::move(container) : std::make_shared<FactoryContainer>()) {}

ServiceRegistry& ServiceRegistry::shared() {
  static ServiceRegistry* const registry = new ServiceRegistry();
  return *registry;
}

void ServiceRegistry::stopOnUnregistered(const ServiceKey& registrationKey, const ServiceKey& serviceKey) {
  registry_detail::stopOnProgrammingError("No service registered for key " + registrationKey.typeName() +
                                          " (service type " + serviceKey.typeName() + ").");
}

}  // namespace telvox
