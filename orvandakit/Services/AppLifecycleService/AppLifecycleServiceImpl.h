#pragma once

#include <memory>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/AppLifecycleService/AppLifecycleService.h"

// Logs each lifecycle call and publishes its event. Stateless.
class AppLifecycleServiceImpl final : public PSObject, public AppLifecycleService {
 public:
  void applicationDidBecomeActive(platform::app::Application& application) override;
  void applicationWillResignActive(platform::app::Application& application) override;
  void applicationWillTerminate(platform::app::Application& application) override;
  void applicationDidEnterBackground(platform::app::Application& application) override;
  void applicationWillEnterForeground(platform::app::Application& application) override;
};

SRL_IMPLEMENTATION(AppLifecycleServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, AppLifecycleService) {
  return std::make_shared<AppLifecycleServiceImpl>();
}

class SRLBindingsModuleBuilder;
void TUOAddAppLifecycleServiceBindings(SRLBindingsModuleBuilder& builder);
