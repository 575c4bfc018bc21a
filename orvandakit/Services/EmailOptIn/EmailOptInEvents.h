#pragma once

// The e-mail opt-in manager's second event (the first,
// EmailOptInValueChangedEvent, is declared with the manager's interface).

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"

// Published by the account's e-mail opt-in manager when whether the user may
// opt in has changed.
class IsEmailOptInAllowedForUserValueChangedEvent : public PSEvent {
  PS_EVENT_CLASS(IsEmailOptInAllowedForUserValueChangedEvent, PSEvent)
 public:
  IsEmailOptInAllowedForUserValueChangedEvent() = default;
  explicit IsEmailOptInAllowedForUserValueChangedEvent(bool allowed) : allowed_(allowed) {}
  bool isEmailOptInAllowed() const { return allowed_; }

 private:
  const bool allowed_ = false;
};

using EmailOptInManager = qem_settings_deps::TUOEmailOptInManager;
