#include <mutex>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsFlagsAdapter.h"
#include "orvandakit/Clients/Qem/Settings/VoskSettingsProviderImpl.h"

using namespace qem_settings_deps;

namespace {

// One lazily resolved registry lookup.
template <typename API>
class LazyLookup {
 public:
  std::shared_ptr<API> get(const std::weak_ptr<SRLRegistry>& weakRegistry, const SRLScopeTagSet& tags) const {
    std::call_once(once_, [&] {
      auto registry = weakRegistry.lock();
      if (!registry) return;
      // Optional everywhere: the host shell and the neighbouring layers are
      // not all built, and a missing one removes its rows instead of
      // stopping the app.
      value_ = std::static_pointer_cast<API>(registry->internalOptionalService(&SRLAPIRecord<API>, tags));
    });
    return value_;
  }

 private:
  mutable std::once_flag once_;
  mutable std::shared_ptr<API> value_;
};

class RegistryProviderDependencies : public VoskSettingsProviderImplDependencies {
 public:
  RegistryProviderDependencies(SRLRegistry& registry, EUKAccountIDRef accountID)
      : registry_(registry.weak_from_this()),
        accountTags_(SRLScopeTagSetCreateWithOneTag(accountID)),
        flags_(MakeRegistryAccountSettingsFlags(registry, accountID)) {}

  std::shared_ptr<TUOAccountSettings> accountSettings() const override {
    return accountSettings_.get(registry_, accountTags_);
  }
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService() const override {
    return appAvailability_.get(registry_, accountTags_);
  }
  std::shared_ptr<QEMCommonSettingsProvider> commonSettingsProvider() const override {
    return common_.get(registry_, accountTags_);
  }
  std::shared_ptr<AccountSettingsFlags> flags() const override { return flags_; }
  std::shared_ptr<TUOEmailOptInManager> emailOptInManager() const override { return optIn_.get(registry_, accountTags_); }
  std::shared_ptr<ImpressionLogger> impressionService() const override {
    return impressions_.get(registry_, accountTags_);
  }
  std::shared_ptr<MotionService> motionService() const override { return motion_.get(registry_, {}); }
  std::shared_ptr<QEMSettingsNavigationService> navigationService() const override {
    return navigation_.get(registry_, {});
  }
  std::shared_ptr<PermissionManager> permissionManager() const override { return permissions_.get(registry_, {}); }
  std::shared_ptr<AVPictureInPictureControllerFactory> pictureInPictureControllerFactory() const override {
    return pip_.get(registry_, {});
  }
  std::shared_ptr<TUORingingSettingManager> ringingSettingManager() const override {
    return ringing_.get(registry_, accountTags_);
  }
  std::shared_ptr<QEMSettingsLoggerService> settingsLoggerService() const override {
    return logger_.get(registry_, accountTags_);
  }
  std::shared_ptr<QEMSettingsRootUIService> settingsRootUIService() const override {
    return root_.get(registry_, accountTags_);
  }
  std::shared_ptr<QEMSettingsUIService> settingsUIService() const override { return ui_.get(registry_, {}); }
  std::shared_ptr<SystemSettingsOpener> systemSettingsOpener() const override { return opener_.get(registry_, {}); }

 private:
  const std::weak_ptr<SRLRegistry> registry_;
  const SRLScopeTagSet accountTags_;
  const std::shared_ptr<AccountSettingsFlags> flags_;
  LazyLookup<TUOAccountSettings> accountSettings_;
  LazyLookup<QEMAppAvailabilityService> appAvailability_;
  LazyLookup<QEMCommonSettingsProvider> common_;
  LazyLookup<TUOEmailOptInManager> optIn_;
  LazyLookup<ImpressionLogger> impressions_;
  LazyLookup<MotionService> motion_;
  LazyLookup<QEMSettingsNavigationService> navigation_;
  LazyLookup<PermissionManager> permissions_;
  LazyLookup<AVPictureInPictureControllerFactory> pip_;
  LazyLookup<TUORingingSettingManager> ringing_;
  LazyLookup<QEMSettingsLoggerService> logger_;
  LazyLookup<QEMSettingsRootUIService> root_;
  LazyLookup<QEMSettingsUIService> ui_;
  LazyLookup<SystemSettingsOpener> opener_;
};

}  // namespace

std::shared_ptr<VoskSettingsProviderImpl> VoskSettingsProviderImplMakeForScope(SRLRegistry& registry,
                                                                               const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct VoskSettingsProviderImpl");
  return std::make_shared<VoskSettingsProviderImpl>(
      std::make_shared<RegistryProviderDependencies>(registry, std::move(accountID)));
}

void TUOAddVoskSettingsProviderBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMVoskSettingsProvider, VoskSettingsProviderImpl>();
}
