#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "app/Telvox/ServiceRegistry/ServiceKeys.h"

namespace telvox {

class ChildrenServiceContainer;

// One node of the tree of scoped instances: one instance slot per service
// type and a table of child containers. Every operation may be called from
// any thread.
class ServiceContainer {
 public:
  virtual ~ServiceContainer() = default;

  // The instance in the slot of |key|, or an empty value.
  virtual std::any instance(const ServiceKey& key) const = 0;
  // Stores or replaces the slot; an empty value removes it. The caller does
  // not wait for the write, but any read made after this call sees it.
  virtual void setInstance(std::any instance, const ServiceKey& key) = 0;
  // The instance in the slot of |key|, made with |make| when the slot is
  // empty. Concurrent callers for one slot get the one instance: |make| runs
  // once, the others wait for it. No container lock is held while |make|
  // runs, so it may resolve other services.
  virtual std::any instanceOrMake(const ServiceKey& key, const std::function<std::any()>& make) = 0;

  virtual std::shared_ptr<ChildrenServiceContainer> children() const = 0;

  // Ends the scope: clears and drops every child (children first), then
  // empties the slots. The instances are released on the deallocation
  // queue, so their teardown never runs on the caller's thread.
  virtual void clear() = 0;
};

// The child containers of a container, keyed by text.
class ChildrenServiceContainer {
 public:
  virtual ~ChildrenServiceContainer() = default;

  struct Lookup {
    std::shared_ptr<ServiceContainer> container;
    // Whether this call made the container.
    bool made = false;
  };

  // The child under |key|, made on first request. Exactly one caller makes
  // it, however many ask at once.
  virtual Lookup findOrMakeContainer(const std::string& key) = 0;
  std::shared_ptr<ServiceContainer> container(const std::string& key) { return findOrMakeContainer(key).container; }

  virtual std::unordered_set<ServiceContainerKey> keys() const = 0;
  // Removes and returns the child under |key|; nullptr when there is none.
  // Of concurrent removals of one child, only one gets it.
  virtual std::shared_ptr<ServiceContainer> removeContainer(const std::string& key) = 0;
};

class ServiceContainerFactory {
 public:
  virtual ~ServiceContainerFactory() = default;
  // A new empty container with an empty child table.
  virtual std::shared_ptr<ServiceContainer> makeServiceContainer() = 0;
};

// The process-wide top of the tree, made on first use: the default container
// of every scope. Account containers are its children.
std::shared_ptr<ServiceContainer> rootContainer();

// A new empty container made like the root.
std::shared_ptr<ServiceContainer> makeServiceContainer();

}  // namespace telvox
