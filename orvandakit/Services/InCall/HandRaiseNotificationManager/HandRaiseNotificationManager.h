#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class HandRaiseNotificationManager;

// The screen that can show the call details with the raised hands.
class HandRaiseNotificationManagerDelegate {
 public:
  virtual ~HandRaiseNotificationManagerDelegate() = default;
  virtual void didSelectShowHandRaises(HandRaiseNotificationManager& manager) = 0;
  virtual bool isShowingHandRaises(HandRaiseNotificationManager& manager) = 0;
};

// Tells the local user about other participants' raised hands, batched per
// short window, and about the host lowering the local hand.
class HandRaiseNotificationManager {
 public:
  virtual ~HandRaiseNotificationManager() = default;
  virtual std::weak_ptr<HandRaiseNotificationManagerDelegate> delegate() const = 0;
  virtual void setDelegate(std::weak_ptr<HandRaiseNotificationManagerDelegate> delegate) = 0;
};

namespace hand_raise_notification_deps {

// One snackbar as the notices need it.
struct Snackbar {
  struct Action {
    std::string title;
    std::optional<int64_t> visualElementID;
    std::function<void()> handler;
  };
  std::string message;
  std::string accessibilityLabel;
  double duration = 0;
  int64_t category = 0;
  std::optional<Action> action;
  std::optional<int64_t> visualElementID;
};

class Snackbars {
 public:
  virtual ~Snackbars() = default;
  virtual void show(Snackbar snackbar) = 0;
};

class Surroundings {
 public:
  virtual ~Surroundings() = default;
  // The on-the-go screen is visible.
  virtual bool isOnTheGoVisible() const = 0;
  virtual void playHandRaiseSound() = 0;
  virtual bool isHandRaisePolishEnabled() const = 0;
  virtual bool arePronounsMilestone1Enabled() const = 0;
};

}  // namespace hand_raise_notification_deps

SRL_API_DECLARATION(HandRaiseNotificationManager, "HandRaiseNotificationManager", SRLScopeTypeAccount | SRLScopeTypeCall,
                    false, false);
