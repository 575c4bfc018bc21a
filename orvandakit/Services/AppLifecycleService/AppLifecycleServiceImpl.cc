#include "orvandakit/Services/AppLifecycleService/AppLifecycleServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

void AppLifecycleServiceImpl::applicationDidBecomeActive(platform::app::Application&) {
  EUK_LOG_INFO("Application did become active.");
  publishEvent(std::make_shared<const AppDidBecomeActiveEvent>());
}

void AppLifecycleServiceImpl::applicationWillResignActive(platform::app::Application&) {
  EUK_LOG_INFO("Application will resign active.");
  publishEvent(std::make_shared<const AppWillResignActiveEvent>());
}

void AppLifecycleServiceImpl::applicationWillTerminate(platform::app::Application&) {
  EUK_LOG_INFO("Application will terminate.");
  publishEvent(std::make_shared<const AppWillTerminateEvent>());
}

void AppLifecycleServiceImpl::applicationDidEnterBackground(platform::app::Application&) {
  EUK_LOG_INFO("Application did enter background.");
  publishEvent(std::make_shared<const AppDidEnterBackgroundEvent>());
}

void AppLifecycleServiceImpl::applicationWillEnterForeground(platform::app::Application&) {
  EUK_LOG_INFO("Application will enter foreground.");
  publishEvent(std::make_shared<const AppWillEnterForegroundEvent>());
}

void TUOAddAppLifecycleServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<AppLifecycleService, AppLifecycleServiceImpl>();
}
