#pragma once

#include <concepts>
#include <memory>

#include "app/Telvox/ServiceRegistry/ServiceContainer.h"
#include "app/Telvox/ServiceRegistry/ServiceOptions.h"
#include "app/Util/EUKAccountID.h"

namespace telvox {

// A scope picks the container that holds a service's instance for the
// options of a resolution.
template <typename S>
concept ScopeType = requires(const S& scope, const typename S::Options& options) {
  requires ServiceOptionsType<typename S::Options>;
  { scope.scopedContainer(options) } -> std::convertible_to<std::shared_ptr<ServiceContainer>>;
};

// One instance per container, whatever the options.
template <ServiceOptionsType Options_>
struct SingletonScope {
  using Options = Options_;

  std::shared_ptr<ServiceContainer> serviceContainer = rootContainer();

  std::shared_ptr<ServiceContainer> scopedContainer(const Options&) const { return serviceContainer; }
};

// One instance per account: the child of serviceContainer keyed by the
// account's tumoID.
template <AccountScopeOptionsType Options_>
struct AccountScope {
  using Options = Options_;

  std::shared_ptr<ServiceContainer> serviceContainer = rootContainer();

  std::shared_ptr<ServiceContainer> scopedContainer(const Options& options) const {
    return serviceContainer->children()->container(options.tumoID());
  }
};

// The container of |activity| under the container of |account|, made on
// first use. The container that this call makes is removed from its account
// container and cleared when the activity's didTearDown is fulfilled (on the
// main queue); a failed or cancelled teardown removes nothing.
std::shared_ptr<ServiceContainer> activityContainer(const std::shared_ptr<ServiceContainer>& serviceContainer,
                                                    const EUKTumoAccountID& account,
                                                    const std::shared_ptr<Activity>& activity);

// One instance per activity of an account.
template <ActivityScopeOptionsType Options_>
class ActivityScope {
 public:
  using Options = Options_;

  ActivityScope() = default;
  explicit ActivityScope(std::shared_ptr<ServiceContainer> serviceContainer)
      : serviceContainer_(std::move(serviceContainer)) {}

  const std::shared_ptr<ServiceContainer>& serviceContainer() const { return serviceContainer_; }

  std::shared_ptr<ServiceContainer> scopedContainer(const Options& options) const {
    return activityContainer(serviceContainer_, *options.tumoAccountID(), options.activity());
  }

 private:
  std::shared_ptr<ServiceContainer> serviceContainer_ = rootContainer();
};

// Ends the account scope of an account that was removed: takes its container
// (and the containers of its activities) out of |serviceContainer|'s children
// and clears them, releasing their services on the deallocation queue.
// Returns whether there was a container. The accounts code calls this when
// it removes an account.
bool removeAccountContainer(const EUKAccountID& account,
                            const std::shared_ptr<ServiceContainer>& serviceContainer = rootContainer());

}  // namespace telvox
