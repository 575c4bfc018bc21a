#pragma once

#include <memory>

#include "app/Events/State.h"
#include "app/ServiceRegistry/SRLAPI.h"

// The local user's raised hand in a call: whether it is up, and a switch.
class HandRaiseManager {
 public:
  virtual ~HandRaiseManager() = default;
  // Raises the local hand when it is down, lowers it when it is up.
  virtual void toggleHandRaise() = 0;
  // Follows the participants manager; written on every local hand event.
  virtual std::shared_ptr<orvanda::events::State<bool>> isHandRaisedState() const = 0;
};

SRL_API_DECLARATION(HandRaiseManager, "HandRaiseManager", SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
