#include "orvandakit/Clients/Qem/Settings/AccountSettingsFlagsAdapter.h"

#include <mutex>

#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"

namespace qem_settings_deps {
namespace {

class RegistryFlags : public AccountSettingsFlags {
 public:
  RegistryFlags(std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID)
      : registry_(std::move(registry)), accountID_(std::move(accountID)) {}

  bool isNewUserEmailOptInFlagEnabled() const override {
    auto device = deviceService();
    return device && device->isNewUserEmailOptInFlagEnabled();
  }
  bool isEmailOptInForEndCallForAllEnabled() const override {
    auto account = accountService();
    return account && account->isEmailOptInForEndCallForAllEnabled();
  }
  bool isDataSaverModeEnabled() const override {
    auto account = accountService();
    return account && account->isDataSaverModeEnabled();
  }
  bool isSystemPIPSettingEnabled() const override {
    auto account = accountService();
    return account && account->isSystemPIPSettingEnabled();
  }
  bool isOnTheGoEnabled() const override {
    auto device = deviceService();
    return device && device->isOnTheGoEnabled();
  }

 private:
  std::shared_ptr<TUODeviceExperimentsService> deviceService() const {
    std::call_once(deviceOnce_, [this] {
      if (auto registry = registry_.lock()) {
        device_ = std::static_pointer_cast<TUODeviceExperimentsService>(
            registry->internalOptionalService(&SRLAPIRecord<TUODeviceExperimentsService>, {}));
      }
    });
    return device_;
  }
  std::shared_ptr<TUOExperimentsService> accountService() const {
    std::call_once(accountOnce_, [this] {
      if (auto registry = registry_.lock()) {
        account_ = std::static_pointer_cast<TUOExperimentsService>(registry->internalOptionalService(
            &SRLAPIRecord<TUOExperimentsService>, SRLScopeTagSetCreateWithOneTag(accountID_)));
      }
    });
    return account_;
  }

  const std::weak_ptr<SRLRegistry> registry_;
  const EUKAccountIDRef accountID_;
  mutable std::once_flag deviceOnce_, accountOnce_;
  mutable std::shared_ptr<TUODeviceExperimentsService> device_;
  mutable std::shared_ptr<TUOExperimentsService> account_;
};

}  // namespace

std::shared_ptr<AccountSettingsFlags> MakeRegistryAccountSettingsFlags(SRLRegistry& registry,
                                                                       const EUKAccountIDRef& accountID) {
  return std::make_shared<RegistryFlags>(registry.weak_from_this(), accountID);
}

}  // namespace qem_settings_deps
