#pragma once

// How the meeting client's services and screens hear about activation,
// backgrounding and termination: five field-less events on the event bus,
// raised through the one AppLifecycleService the guest lifecycle forwards
// the host's delegate calls to.

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"

class AppDidBecomeActiveEvent final : public PSEvent {
  PS_EVENT_CLASS(AppDidBecomeActiveEvent, PSEvent)
};
class AppWillResignActiveEvent final : public PSEvent {
  PS_EVENT_CLASS(AppWillResignActiveEvent, PSEvent)
};
class AppWillTerminateEvent final : public PSEvent {
  PS_EVENT_CLASS(AppWillTerminateEvent, PSEvent)
};
class AppDidEnterBackgroundEvent final : public PSEvent {
  PS_EVENT_CLASS(AppDidEnterBackgroundEvent, PSEvent)
};
class AppWillEnterForegroundEvent final : public PSEvent {
  PS_EVENT_CLASS(AppWillEnterForegroundEvent, PSEvent)
};

// Each call publishes a new instance of its event, with the service as the
// publisher. Main thread only.
class AppLifecycleService : public virtual PSPublisher {
 public:
  ~AppLifecycleService() override = default;
  virtual void applicationDidBecomeActive(platform::app::Application& application) = 0;
  virtual void applicationWillResignActive(platform::app::Application& application) = 0;
  virtual void applicationWillTerminate(platform::app::Application& application) = 0;
  virtual void applicationDidEnterBackground(platform::app::Application& application) = 0;
  virtual void applicationWillEnterForeground(platform::app::Application& application) = 0;
};

SRL_API(AppLifecycleService, SRLScopeTypeApplication);
