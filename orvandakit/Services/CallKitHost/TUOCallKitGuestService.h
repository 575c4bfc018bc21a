#pragma once

// The guest apps' side of the shared call screen. The host hands each guest
// the screen's callbacks for the calls it registered, and the provider-wide
// ones to every guest.
//
// Each optional message answers whether the guest takes it: the defaults
// answer false ("does not respond"). A guest that takes an action owns it and
// fulfils or fails it.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/callkit/Action.h"
#include "platform/callkit/CallKitTypes.h"

class TUOCallKitGuestServiceBase {
 public:
  virtual ~TUOCallKitGuestServiceBase() = default;

  // Every guest must handle a reset of the call screen.
  virtual void providerDidReset() = 0;

  virtual bool providerDidBegin() { return false; }
  virtual bool providerDidPerformStartCallAction(const std::shared_ptr<platform::callkit::StartCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformAnswerCallAction(const std::shared_ptr<platform::callkit::AnswerCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformEndCallAction(const std::shared_ptr<platform::callkit::EndCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformSetHeldCallAction(const std::shared_ptr<platform::callkit::SetHeldCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformSetMutedCallAction(const std::shared_ptr<platform::callkit::SetMutedCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformSetGroupCallAction(const std::shared_ptr<platform::callkit::SetGroupCallAction>&) {
    return false;
  }
  virtual bool providerDidPerformPlayDTMFCallAction(const std::shared_ptr<platform::callkit::PlayDTMFCallAction>&) {
    return false;
  }
  virtual bool providerTimedOutPerformingAction(const platform::callkit::ActionPtr&) { return false; }
  virtual bool providerDidActivateAudioSession(const platform::callkit::AudioSession&) { return false; }
  virtual bool providerDidDeactivateAudioSession(const platform::callkit::AudioSession&) { return false; }
};

// The meeting client's guest.
class TUOCallKitGuestService : public TUOCallKitGuestServiceBase {};
// The sibling calling app's guest.
class WXKCallKitGuestService : public TUOCallKitGuestServiceBase {};

SRL_API(TUOCallKitGuestService, SRLScopeTypeApplication);
SRL_API(WXKCallKitGuestService, SRLScopeTypeApplication);
