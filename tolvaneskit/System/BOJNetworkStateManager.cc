#include "tolvaneskit/System/BOJNetworkStateManager.h"

BOJNetworkState BOJNetworkStateManager::state() const {
  std::lock_guard lock(stateMutex_);
  return state_;
}

void BOJNetworkStateManager::apply(BOJNetworkState next, bool publish) {
  BOJNetworkState published;
  {
    std::lock_guard lock(stateMutex_);
    next.isInternetConnectionReachable = next.networkType != 0;
    next.lastNetworkType = next.networkType != 0 ? next.networkType : state_.lastNetworkType;
    state_ = next;
    published = state_;
  }
  if (publish) publishEvent(std::make_shared<const BOJNetworkStateChangedEvent>(published));
}
