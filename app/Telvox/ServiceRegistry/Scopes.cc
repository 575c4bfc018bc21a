#include "app/Telvox/ServiceRegistry/Scopes.h"

#include "platform/dispatch/DispatchQueue.h"

namespace telvox {

std::shared_ptr<ServiceContainer> activityContainer(const std::shared_ptr<ServiceContainer>& serviceContainer,
                                                    const EUKTumoAccountID& account,
                                                    const std::shared_ptr<Activity>& activity) {
  auto accountContainer = serviceContainer->children()->container(account.tumoID());
  const std::string activityKey = activity->id()->identifier();
  auto lookup = accountContainer->children()->findOrMakeContainer(activityKey);
  if (lookup.made) {
    // Only the call that made the container subscribes, so a busy activity
    // does not pile up teardown handlers. Held weakly: when the account's
    // container is gone there is nothing left to remove.
    activity->didTearDown().then(platform::dispatch::DispatchQueue::main(),
                                 [children = std::weak_ptr<ChildrenServiceContainer>(accountContainer->children()),
                                  activityKey](const Void&) {
                                   auto table = children.lock();
                                   if (!table) return;
                                   if (auto removed = table->removeContainer(activityKey)) removed->clear();
                                 });
  }
  return lookup.container;
}

bool removeAccountContainer(const EUKAccountID& account, const std::shared_ptr<ServiceContainer>& serviceContainer) {
  auto removed = serviceContainer->children()->removeContainer(account.identifier());
  if (!removed) return false;
  removed->clear();
  return true;
}

}  // namespace telvox
