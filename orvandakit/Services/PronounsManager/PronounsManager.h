#pragma once

#include "app/PubSub/PSEvent.h"
#include "app/ServiceRegistry/SRLAPI.h"

// Whether the local user's pronouns are shown to others in calls; one switch
// per account that survives restarts.
class PronounsManager {
 public:
  virtual ~PronounsManager() = default;
  // On until the user turns it off.
  virtual bool arePronounsOn() const = 0;
  // Announces each change with ArePronounsOnValueChangedEvent.
  virtual void setArePronounsOn(bool on) = 0;
};

SRL_API_DECLARATION(PronounsManager, "PronounsManager", SRLScopeTypeAccount, false, false);

class ArePronounsOnValueChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ArePronounsOnValueChangedEvent, PSEvent)
 public:
  explicit ArePronounsOnValueChangedEvent(bool arePronounsOn) : arePronounsOn_(arePronounsOn) {}
  bool arePronounsOn() const { return arePronounsOn_; }

 private:
  const bool arePronounsOn_;
};
