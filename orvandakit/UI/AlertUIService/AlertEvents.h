#pragma once

// Bus events about the end of an alert; the alert is the publisher, so
// whoever wants them subscribes on the alert itself.

#include "app/PubSub/PSEvent.h"

// The alert closed itself because the application resigned active.
class AlertDidDismissUponBackgroundingEvent final : public PSEvent {
  PS_EVENT_CLASS(AlertDidDismissUponBackgroundingEvent, PSEvent)
};

// The alert's view has disappeared (published for alerts whose delegate
// forwards the callback, see AlertUIServiceImpl).
class AlertViewDidDisappearEvent final : public PSEvent {
  PS_EVENT_CLASS(AlertViewDidDisappearEvent, PSEvent)
};
