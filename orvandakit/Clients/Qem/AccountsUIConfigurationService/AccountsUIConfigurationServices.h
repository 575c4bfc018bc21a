#pragma once

// Two small application services reached through the registry so that
// each can be replaced alone: whether the host's account screens offer
// joining as a guest, and the motion-activity manager.

#include <cstdint>
#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/StandIns/HostAccountsUIConfigurationService.h"

class AccountsUIConfigurationServiceImpl final : public QEMAccountsUIConfigurationService {
 public:
  explicit AccountsUIConfigurationServiceImpl(std::shared_ptr<TUODeviceExperimentsService> deviceExperimentService);
  // Read from the device flags on every call.
  bool isGuestJoinsEnabled() override { return deviceExperimentService_->isGuestJoinsEnabled(); }

 private:
  const std::shared_ptr<TUODeviceExperimentsService> deviceExperimentService_;
};

// One motion-activity manager of the platform. This platform has no motion
// sensors: no activity data, and access is restricted.
class VXJMotionActivityManager {
 public:
  static int64_t authorizationStatus() { return kRestricted; }
  static bool isActivityAvailable() { return false; }
  static constexpr int64_t kRestricted = 1;
};

class VXJMotionActivityManagerService {
 public:
  virtual ~VXJMotionActivityManagerService() = default;
  // A new manager on every call.
  virtual std::shared_ptr<VXJMotionActivityManager> makeInstance() = 0;
  // The platform's status, unmapped (0 not determined, 1 restricted, 2
  // denied, 3 authorised, or a later value).
  virtual int64_t authorizationStatus() = 0;
  virtual bool isActivityAvailable() = 0;
};

class VXJMotionActivityManagerServiceImpl final : public VXJMotionActivityManagerService {
 public:
  std::shared_ptr<VXJMotionActivityManager> makeInstance() override {
    return std::make_shared<VXJMotionActivityManager>();
  }
  int64_t authorizationStatus() override { return VXJMotionActivityManager::authorizationStatus(); }
  bool isActivityAvailable() override { return VXJMotionActivityManager::isActivityAvailable(); }
};

SRL_API(VXJMotionActivityManagerService, SRLScopeTypeApplication);

std::shared_ptr<AccountsUIConfigurationServiceImpl> AccountsUIConfigurationServiceImplMake(SRLRegistry& registry);

SRL_IMPLEMENTATION(AccountsUIConfigurationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMAccountsUIConfigurationService) {
  return AccountsUIConfigurationServiceImplMake(context.registry());
}
SRL_IMPLEMENTATION(VXJMotionActivityManagerServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   VXJMotionActivityManagerService) {
  return std::make_shared<VXJMotionActivityManagerServiceImpl>();
}

class SRLBindingsModuleBuilder;
void TUOAddAccountsUIConfigurationBindings(SRLBindingsModuleBuilder& builder);
