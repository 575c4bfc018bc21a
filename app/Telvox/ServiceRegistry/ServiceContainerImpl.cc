#include "app/Telvox/ServiceRegistry/ServiceContainerImpl.h"

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "app/Telvox/Common/Logger.h"
#include "app/Telvox/ServiceRegistry/ContainerProgrammingError.h"
#include "app/Telvox/ServiceRegistry/ServiceContainerQueues.h"

namespace telvox {

namespace registry_detail {

// One instance slot. The slot itself is found or made under the container
// queue; making its instance happens under the slot's own lock, so that
// concurrent first requests wait for one factory call while requests for
// other slots (including those the factory makes) go on.
struct InstanceSlot {
  InstanceSlot() = default;
  explicit InstanceSlot(std::any value) : value(std::move(value)) {}

  std::any read() const {
    std::lock_guard guard(valueLock);
    return value;
  }

  std::mutex makeLock;
  std::atomic<std::thread::id> maker{};
  mutable std::mutex valueLock;
  std::any value;  // guarded by valueLock
};

}  // namespace registry_detail

namespace {

using registry_detail::InstanceSlot;

// Runs |block| alone on the container queue and waits for it. A barrier
// followed by a synchronous no-op: the no-op starts only once the barrier
// has finished.
void exclusively(const std::function<void()>& block) {
  serviceContainerQueue()->barrierAsync(block);
  serviceContainerQueue()->sync([] {});
}

// Hands |garbage| to the deallocation queue, so that whatever it releases is
// torn down there and never on the container queue.
template <typename T>
void releaseOnDeallocationQueue(T garbage) {
  serviceDeallocationQueue()->async([garbage = std::make_shared<T>(std::move(garbage))]() mutable { garbage.reset(); });
}

int64_t newDeallocationTaskID() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard guard(lock);
  return static_cast<int64_t>(generator());
}

void releaseServices(std::vector<std::shared_ptr<InstanceSlot>> services) {
  const int64_t taskID = newDeallocationTaskID();
  Logger::info([&] { return "Started deallocation services. Task ID:" + std::to_string(taskID); }, "ServiceContainer",
               "clear()", 61, 16);
  services.clear();
  Logger::info([&] { return "Ended deallocation services. Task ID:" + std::to_string(taskID); }, "ServiceContainer",
               "clear()", 63, 16);
}

class ServiceContainerFactoryImpl : public ServiceContainerFactory {
 public:
  std::shared_ptr<ServiceContainer> makeServiceContainer() override {
    return std::make_shared<ServiceContainerImpl>(
        std::make_shared<ChildrenServiceContainerImpl>(std::make_shared<ServiceContainerFactoryImpl>()));
  }
};

}  // namespace

std::shared_ptr<ServiceContainer> makeServiceContainer() { return ServiceContainerFactoryImpl().makeServiceContainer(); }

std::shared_ptr<ServiceContainer> rootContainer() {
  static const std::shared_ptr<ServiceContainer> root = makeServiceContainer();
  return root;
}

// ---- ServiceContainerImpl ----

ServiceContainerImpl::ServiceContainerImpl(std::shared_ptr<ChildrenServiceContainer> children)
    : children_(std::move(children)) {}

ServiceContainerImpl::~ServiceContainerImpl() {
  // A container dropped without clear() still releases off the caller's
  // thread when it held the last references.
  if (!services_.empty()) {
    std::vector<std::shared_ptr<InstanceSlot>> slots;
    for (auto& [key, slot] : services_) slots.push_back(std::move(slot));
    releaseOnDeallocationQueue(std::move(slots));
  }
}

std::shared_ptr<InstanceSlot> ServiceContainerImpl::slot(const ServiceKey& key) const {
  std::shared_ptr<InstanceSlot> found;
  serviceContainerQueue()->sync([&] {
    auto it = services_.find(key);
    if (it != services_.end()) found = it->second;
  });
  return found;
}

std::shared_ptr<InstanceSlot> ServiceContainerImpl::findOrMakeSlot(const ServiceKey& key) {
  if (auto found = slot(key)) return found;
  std::shared_ptr<InstanceSlot> result;
  exclusively([&] {
    auto [it, inserted] = services_.try_emplace(key, nullptr);
    if (inserted) it->second = std::make_shared<InstanceSlot>();
    result = it->second;
  });
  return result;
}

std::any ServiceContainerImpl::instance(const ServiceKey& key) const {
  auto found = slot(key);
  return found ? found->read() : std::any();
}

void ServiceContainerImpl::setInstance(std::any instance, const ServiceKey& key) {
  auto replacement = instance.has_value() ? std::make_shared<InstanceSlot>(std::move(instance)) : nullptr;
  serviceContainerQueue()->barrierAsync([self = shared_from_this(), key, replacement = std::move(replacement)] {
    std::shared_ptr<InstanceSlot> previous;
    auto it = self->services_.find(key);
    if (it != self->services_.end()) {
      previous = std::move(it->second);
      if (replacement) {
        it->second = replacement;
      } else {
        self->services_.erase(it);
      }
    } else if (replacement) {
      self->services_.emplace(key, replacement);
    }
    if (previous) releaseOnDeallocationQueue(std::move(previous));
  });
}

std::any ServiceContainerImpl::instanceOrMake(const ServiceKey& key, const std::function<std::any()>& make) {
  auto slot = findOrMakeSlot(key);
  if (auto existing = slot->read(); existing.has_value()) return existing;

  if (slot->maker.load() == std::this_thread::get_id()) {
    registry_detail::stopOnProgrammingError("Circular dependency while making the scoped instance of " +
                                            key.typeName() + ".");
  }
  std::lock_guard making(slot->makeLock);
  if (auto existing = slot->read(); existing.has_value()) return existing;
  slot->maker.store(std::this_thread::get_id());
  struct ClearMaker {
    InstanceSlot& slot;
    ~ClearMaker() { slot.maker.store(std::thread::id()); }
  } clearMaker{*slot};
  std::any made = make();
  {
    std::lock_guard guard(slot->valueLock);
    slot->value = made;
  }
  return made;
}

void ServiceContainerImpl::clear() {
  for (const auto& childKey : children_->keys()) {
    if (auto child = children_->removeContainer(childKey.key)) child->clear();
  }
  serviceContainerQueue()->barrierAsync([self = shared_from_this()] {
    std::vector<std::shared_ptr<InstanceSlot>> services;
    services.reserve(self->services_.size());
    for (auto& [key, slot] : self->services_) services.push_back(std::move(slot));
    self->services_.clear();
    serviceDeallocationQueue()->async(
        [services = std::make_shared<std::vector<std::shared_ptr<InstanceSlot>>>(std::move(services))] {
          releaseServices(std::move(*services));
        });
  });
}

// ---- ChildrenServiceContainerImpl ----

ChildrenServiceContainerImpl::ChildrenServiceContainerImpl(
    std::shared_ptr<ServiceContainerFactory> serviceContainerFactory)
    : serviceContainerFactory_(std::move(serviceContainerFactory)) {}

ChildrenServiceContainerImpl::~ChildrenServiceContainerImpl() = default;

std::shared_ptr<ServiceContainer> ChildrenServiceContainerImpl::find(const ServiceContainerKey& key) const {
  std::shared_ptr<ServiceContainer> found;
  serviceContainerQueue()->sync([&] {
    auto it = containers_.find(key);
    if (it != containers_.end()) found = it->second;
  });
  return found;
}

ChildrenServiceContainer::Lookup ChildrenServiceContainerImpl::findOrMakeContainer(const std::string& key) {
  const ServiceContainerKey containerKey{key};
  if (auto found = find(containerKey)) return {found, false};
  // Made outside the queue; stored only if no other caller got there first.
  auto candidate = serviceContainerFactory_->makeServiceContainer();
  Lookup result;
  exclusively([&] {
    auto [it, inserted] = containers_.try_emplace(containerKey, candidate);
    result = {it->second, inserted};
  });
  return result;
}

std::unordered_set<ServiceContainerKey> ChildrenServiceContainerImpl::keys() const {
  std::unordered_set<ServiceContainerKey> keys;
  serviceContainerQueue()->sync([&] {
    for (const auto& [key, container] : containers_) keys.insert(key);
  });
  return keys;
}

std::shared_ptr<ServiceContainer> ChildrenServiceContainerImpl::removeContainer(const std::string& key) {
  const ServiceContainerKey containerKey{key};
  if (!find(containerKey)) return nullptr;
  std::shared_ptr<ServiceContainer> removed;
  exclusively([&] {
    auto it = containers_.find(containerKey);
    if (it == containers_.end()) return;
    removed = std::move(it->second);
    containers_.erase(it);
  });
  return removed;
}

}  // namespace telvox
