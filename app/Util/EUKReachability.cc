#include "app/Util/EUKReachability.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/ReachabilityFlags.h"

namespace network = platform::network;
using platform::dispatch::DispatchQueue;

EUKReachability::Ptr EUKReachability::create(std::shared_ptr<network::ReachabilitySource> source) {
  return Ptr(new EUKReachability(std::nullopt, network::ReachabilityTarget::withAddress(0, 0, std::move(source))));
}

EUKReachability::Ptr EUKReachability::initWithHostName(const std::optional<std::string>& hostName,
                                                       std::shared_ptr<network::ReachabilitySource> source) {
  if (!hostName) return create(std::move(source));
  return Ptr(new EUKReachability(hostName, network::ReachabilityTarget::withHostName(*hostName, std::move(source))));
}

EUKReachability::Ptr EUKReachability::initWithReachability(network::ReachabilityTarget::Ptr target) {
  return Ptr(new EUKReachability(std::nullopt, std::move(target)));
}

EUKReachability::EUKReachability(std::optional<std::string> hostName, network::ReachabilityTarget::Ptr target)
    : hostName_(std::move(hostName)), reachability_(std::move(target)) {}

EUKReachability::~EUKReachability() {
  if (monitoring_) stop();
}

void EUKReachability::start() {
  if (monitoring_) return;
  auto flags = reachability_ ? reachability_->flags() : std::nullopt;
  if (!flags) {
    EUK_LOG_ERROR("Unable to get reachability flags");
    return;
  }
  reachabilityFlags_ = *flags;
  startWithCompletionHandler(nullptr);
}

void EUKReachability::startWithCompletionHandler(std::function<void()> handler) {
  if (!monitoring_) {
    std::weak_ptr<EUKReachability> weak = weak_from_this();
    bool callbackSet = reachability_ && reachability_->setCallback([weak](uint32_t flags) {
      if (auto self = weak.lock()) self->callbackWithFlags(flags);
    });
    if (!callbackSet) {
      EUK_LOG_ERROR("Unable to schedule reachability in runloop");
    } else if (reachability_->schedule(DispatchQueue::main())) {
      monitoring_ = true;
    } else {
      reachability_->setCallback(nullptr);
      EUK_LOG_ERROR("Unable to schedule reachability in runloop");
    }
  }
  // The background read holds the target, not this object, so dropping the
  // last owner stops monitoring at once.
  std::weak_ptr<EUKReachability> weak = weak_from_this();
  DispatchQueue::global(platform::dispatch::QoS::Default)->async(
      [weak, target = reachability_, handler = std::move(handler)] {
        auto flags = target ? target->flags() : std::nullopt;
        DispatchQueue::main()->async([weak, flags, handler] {
          if (!flags) {
            EUK_LOG_ERROR("Unable to get initial reachability flags");
          } else if (auto self = weak.lock(); self && !self->hasPostedNotification_) {
            self->reachabilityFlags_ = *flags;
          }
          if (handler) handler();
        });
      });
}

void EUKReachability::stop() {
  if (!monitoring_) return;
  if (!reachability_ || !reachability_->setCallback(nullptr)) EUK_LOG_ERROR("Unable to reset reachability callback.");
  if (!reachability_ || !reachability_->unschedule()) EUK_LOG_ERROR("Unable to remove reachability from runloop.");
  monitoring_ = false;
  hasPostedNotification_ = false;
}

void EUKReachability::callbackWithFlags(uint32_t flags) {
  if (flags == reachabilityFlags_ && hasPostedNotification_) return;
  uint32_t previous = reachabilityFlags_;
  reachabilityFlags_ = flags;
  hasPostedNotification_ = true;
  platform::storage::NotificationCenter::defaultCenter().post(kEUKReachabilityChangedNotification, shared_from_this(),
                                                              {{kEUKReachabilityPreviousValueKey, previous}});
}

bool EUKReachability::isReachable() const { return isFlagEnabled(network::kReachabilityReachable); }
bool EUKReachability::isConnectionRequired() const { return isFlagEnabled(network::kReachabilityConnectionRequired); }
bool EUKReachability::isConnectionOnTraffic() const { return isFlagEnabled(network::kReachabilityConnectionOnTraffic); }
bool EUKReachability::isConnectionOnDemand() const { return isFlagEnabled(network::kReachabilityConnectionOnDemand); }
bool EUKReachability::isInterventionRequired() const {
  return isFlagEnabled(network::kReachabilityInterventionRequired);
}
bool EUKReachability::isCellularNetwork() const { return isFlagEnabled(network::kReachabilityIsWWAN); }
bool EUKReachability::isDirect() const { return isFlagEnabled(network::kReachabilityIsDirect); }

bool EUKReachability::wasPreviouslyReachable(const platform::storage::Notification& notification) {
  auto it = notification.userInfo.find(kEUKReachabilityPreviousValueKey);
  if (it == notification.userInfo.end()) return false;
  const auto* previous = std::any_cast<uint32_t>(&it->second);
  return previous && (*previous & network::kReachabilityReachable);
}
