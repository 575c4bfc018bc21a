#pragma once

// The guest-app model of the host: what a guest binds to hear the
// application lifecycle and to be started after launch.

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"

// The seven lifecycle calls of the application delegate, without results.
class QEMGuestAppLifecycleService {
 public:
  virtual ~QEMGuestAppLifecycleService() = default;
  virtual void willFinishLaunchingWithOptions(platform::app::Application& application,
                                              const platform::app::Dictionary& launchOptions) = 0;
  virtual void didFinishLaunchingWithOptions(platform::app::Application& application,
                                             const platform::app::Dictionary& launchOptions) = 0;
  virtual void applicationDidBecomeActive(platform::app::Application& application) = 0;
  virtual void applicationWillResignActive(platform::app::Application& application) = 0;
  virtual void applicationWillTerminate(platform::app::Application& application) = 0;
  virtual void applicationDidEnterBackground(platform::app::Application& application) = 0;
  virtual void applicationWillEnterForeground(platform::app::Application& application) = 0;
};

// The one-time start of a guest that was not started with the process. A
// guest's lifecycle object that can be started also derives from this
// (found with dynamic_cast).
class QEMGuestAppStartUpService {
 public:
  virtual ~QEMGuestAppStartUpService() = default;
  virtual void startUp() = 0;
};

// Each guest binds its lifecycle object under an interface of its own: the
// mail guest (1), the chat guest (2) and the meeting guest (3).
class VKMGuestAppLifecycleService : public QEMGuestAppLifecycleService {};
class RUQGuestAppLifecycleService : public QEMGuestAppLifecycleService {};
class TUOGuestAppLifecycleService : public QEMGuestAppLifecycleService {};
// Implemented by the meeting guest's lifecycle object.
class TUOGuestAppStartUpService : public QEMGuestAppStartUpService {};

SRL_API(VKMGuestAppLifecycleService, SRLScopeTypeApplication);
SRL_API(RUQGuestAppLifecycleService, SRLScopeTypeApplication);
SRL_API(TUOGuestAppLifecycleService, SRLScopeTypeApplication);
