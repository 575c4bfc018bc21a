#pragma once

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"

// The host's side of the seven lifecycle calls: its own start-up and state
// work around each, and the fan-out to the guests allowed to run.
class QEMHostAppLifecycleService {
 public:
  virtual ~QEMHostAppLifecycleService() = default;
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

class QEMHostAppStartUpService {
 public:
  virtual ~QEMHostAppStartUpService() = default;
  // Sets the guests up again and starts those not started yet; called after
  // a guest was temporarily allowed to start.
  virtual void startUpGuestApps() = 0;
};

// The launch-options key whose presence means the launch carries a user
// activity.
inline constexpr char kQEMApplicationLaunchOptionsUserActivityDictionaryKey[] =
    "ApplicationLaunchOptionsUserActivityDictionaryKey";

SRL_API(QEMHostAppLifecycleService, SRLScopeTypeApplication);
SRL_API(QEMHostAppStartUpService, SRLScopeTypeApplication);
