#pragma once

// The meeting's stateful header manager: keeps the newest meeting token and
// the last routing destination, and checks the token's expiry each time the
// app returns to the foreground.
// Threading: main queue (the foreground notification is observed there).

#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "platform/storage/NotificationCenter.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"

class WDFStatefulHeaderManagerImpl : public PSObject, public WDFStatefulHeaderManager {
 public:
  // Registers for the foreground notification of |center| (the process
  // centre when null).
  static std::shared_ptr<WDFStatefulHeaderManagerImpl> make(platform::storage::NotificationCenter* center = nullptr);

  std::optional<WDFToken> currentToken() const override { return currentToken_; }
  std::optional<WDFTokenParseError> replaceToken(const std::string& header) override;
  std::optional<std::string> ferrowRoutingDestination() const override { return ferrowRoutingDestination_; }
  void setFerrowRoutingDestination(std::optional<std::string> destination) override {
    ferrowRoutingDestination_ = std::move(destination);
  }

  void applicationWillEnterForeground();

 private:
  std::optional<WDFToken> currentToken_;
  std::optional<std::string> ferrowRoutingDestination_;
  platform::storage::NotificationObserverToken foregroundObserver_;
};
