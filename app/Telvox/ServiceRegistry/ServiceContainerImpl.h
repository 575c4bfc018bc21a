#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/Telvox/ServiceRegistry/ServiceContainer.h"

namespace telvox {

namespace registry_detail {
struct InstanceSlot;
}

// A container whose slots and children are guarded by the shared container
// queue. Made only through a ServiceContainerFactory (it must be owned by a
// shared_ptr).
class ServiceContainerImpl : public ServiceContainer, public std::enable_shared_from_this<ServiceContainerImpl> {
 public:
  explicit ServiceContainerImpl(std::shared_ptr<ChildrenServiceContainer> children);
  ~ServiceContainerImpl() override;

  std::any instance(const ServiceKey& key) const override;
  void setInstance(std::any instance, const ServiceKey& key) override;
  std::any instanceOrMake(const ServiceKey& key, const std::function<std::any()>& make) override;
  std::shared_ptr<ChildrenServiceContainer> children() const override { return children_; }
  void clear() override;

 private:
  std::shared_ptr<registry_detail::InstanceSlot> slot(const ServiceKey& key) const;
  std::shared_ptr<registry_detail::InstanceSlot> findOrMakeSlot(const ServiceKey& key);

  const std::shared_ptr<ChildrenServiceContainer> children_;
  // Guarded by serviceContainerQueue().
  std::unordered_map<ServiceKey, std::shared_ptr<registry_detail::InstanceSlot>> services_;
};

class ChildrenServiceContainerImpl : public ChildrenServiceContainer {
 public:
  explicit ChildrenServiceContainerImpl(std::shared_ptr<ServiceContainerFactory> serviceContainerFactory);
  ~ChildrenServiceContainerImpl() override;

  Lookup findOrMakeContainer(const std::string& key) override;
  std::unordered_set<ServiceContainerKey> keys() const override;
  std::shared_ptr<ServiceContainer> removeContainer(const std::string& key) override;

 private:
  std::shared_ptr<ServiceContainer> find(const ServiceContainerKey& key) const;

  const std::shared_ptr<ServiceContainerFactory> serviceContainerFactory_;
  // Guarded by serviceContainerQueue().
  std::unordered_map<ServiceContainerKey, std::shared_ptr<ServiceContainer>> containers_;
};

}  // namespace telvox
