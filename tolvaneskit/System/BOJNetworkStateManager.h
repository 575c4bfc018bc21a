#pragma once

// What kind of network the device is on, for the media library and the
// call. Every change is announced with a BOJNetworkStateChangedEvent that
// the manager publishes on itself (subscribe to the manager).
// Threading: the accessors may be called from any thread; changes are
// applied on the main queue. state() gives all values from one moment.

#include <cstdint>
#include <memory>
#include <mutex>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"

struct BOJNetworkState {
  int32_t radioType = 0;
  // 0, 2 or 5.
  int32_t networkType = 0;
  // The last non-zero networkType; never returns to 0 once set.
  int32_t lastNetworkType = 0;
  bool isInternetConnectionReachable = false;
  bool isCurrentNetworkPathLowDataMode = false;
  bool operator==(const BOJNetworkState&) const = default;
};

class BOJNetworkStateChangedEvent : public PSEvent {
  PS_EVENT_CLASS(BOJNetworkStateChangedEvent, PSEvent)
 public:
  BOJNetworkStateChangedEvent() = default;
  explicit BOJNetworkStateChangedEvent(BOJNetworkState state) : state_(state) {}
  // The manager's values when the event was made.
  const BOJNetworkState& state() const { return state_; }

 private:
  BOJNetworkState state_;
};

// Base of the two network state managers.
class BOJNetworkStateManager : public PSObject {
 public:
  ~BOJNetworkStateManager() override = default;

  BOJNetworkState state() const;
  int32_t radioType() const { return state().radioType; }
  int32_t networkType() const { return state().networkType; }
  int32_t lastNetworkType() const { return state().lastNetworkType; }
  bool isInternetConnectionReachable() const { return state().isInternetConnectionReachable; }
  virtual bool isCurrentNetworkPathLowDataMode() const { return state().isCurrentNetworkPathLowDataMode; }

 protected:
  // Stores |next| (reachability and lastNetworkType follow networkType)
  // and, when |publish|, announces the change.
  void apply(BOJNetworkState next, bool publish = true);

 private:
  // The values are read by the signalling thread and the statistics code
  // while the main queue writes them.
  mutable std::mutex stateMutex_;
  BOJNetworkState state_;
};
