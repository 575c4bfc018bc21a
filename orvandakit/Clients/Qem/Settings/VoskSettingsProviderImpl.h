#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"
#include "orvandakit/Clients/Qem/Settings/SettingsRowTypes.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"

class SRLBindingsModuleBuilder;

namespace qem_settings_deps {

// What the host's settings screen asks a guest for: single rows (nothing
// when a row does not apply) and one footer.
class QEMVoskSettingsProvider {
 public:
  virtual ~QEMVoskSettingsProvider() = default;
  virtual std::shared_ptr<QEMSettingsToggleItem> accountDiagnosticsSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> dataSaverSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> lonelyCallSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> systemPictureInPictureSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> onTheGoAutoEnterSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsNavigationItem> motionPermissionSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> productUpdatesSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> ringingSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsFooterView> ringingFooterView() = 0;
  virtual std::shared_ptr<QEMSettingsNavigationItem> callSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsNavigationItem> dataUsageAndPrivacySettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> voskAccountDiagnosticsSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> voskDataSaverSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> voskLonelyCallSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsToggleItem> voskSystemPictureInPictureSettingsItem() = 0;
  virtual std::shared_ptr<QEMSettingsNavigationItem> voskMotionPermissionSettingsItem() = 0;
};

// The default English text of a string-table key of the settings rows.
std::string VoskSettingsLocalizedString(const std::string& key);

}  // namespace qem_settings_deps

SRL_API_DECLARATION(qem_settings_deps::QEMVoskSettingsProvider, "QEMVoskSettingsProvider", SRLScopeTypeAccount, false,
                    false);

// Each resolved on first use and then kept; null for an optional service that
// is not bound.
class VoskSettingsProviderImplDependencies {
 public:
  virtual ~VoskSettingsProviderImplDependencies() = default;
  virtual std::shared_ptr<qem_settings_deps::TUOAccountSettings> accountSettings() const = 0;
  virtual std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::QEMCommonSettingsProvider> commonSettingsProvider() const = 0;
  virtual std::shared_ptr<qem_settings_deps::AccountSettingsFlags> flags() const = 0;
  virtual std::shared_ptr<qem_settings_deps::TUOEmailOptInManager> emailOptInManager() const = 0;
  virtual std::shared_ptr<qem_settings_deps::ImpressionLogger> impressionService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::MotionService> motionService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::QEMSettingsNavigationService> navigationService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::PermissionManager> permissionManager() const = 0;
  virtual std::shared_ptr<qem_settings_deps::AVPictureInPictureControllerFactory> pictureInPictureControllerFactory()
      const = 0;
  virtual std::shared_ptr<qem_settings_deps::TUORingingSettingManager> ringingSettingManager() const = 0;
  virtual std::shared_ptr<qem_settings_deps::QEMSettingsLoggerService> settingsLoggerService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::QEMSettingsRootUIService> settingsRootUIService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::QEMSettingsUIService> settingsUIService() const = 0;
  virtual std::shared_ptr<qem_settings_deps::SystemSettingsOpener> systemSettingsOpener() const = 0;
};

// The meeting guest's settings rows. Stateless between requests: every row
// is built from the current state. Main queue.
class VoskSettingsProviderImpl : public qem_settings_deps::QEMVoskSettingsProvider,
                                 public std::enable_shared_from_this<VoskSettingsProviderImpl> {
 public:
  explicit VoskSettingsProviderImpl(std::shared_ptr<const VoskSettingsProviderImplDependencies> deps);

  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> accountDiagnosticsSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> dataSaverSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> lonelyCallSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> systemPictureInPictureSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> onTheGoAutoEnterSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsNavigationItem> motionPermissionSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> productUpdatesSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> ringingSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsFooterView> ringingFooterView() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsNavigationItem> callSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsNavigationItem> dataUsageAndPrivacySettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> voskAccountDiagnosticsSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> voskDataSaverSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> voskLonelyCallSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsToggleItem> voskSystemPictureInPictureSettingsItem() override;
  std::shared_ptr<qem_settings_deps::QEMSettingsNavigationItem> voskMotionPermissionSettingsItem() override;

  // The system settings of this platform always offer the picture-in-picture
  // switch; tests can model an older system.
  void setSystemSupportsPictureInPictureSetting(bool supported) { systemSupportsPictureInPicture_ = supported; }

 private:
  bool isMeetingTabEnabled() const;
  void showSubScreen(const std::string& titleKey, std::vector<std::shared_ptr<qem_settings_deps::QEMSettingsItem>> rows);
  void handleRingingToggle(const qem_settings_deps::QEMSettingsToggleItemResult& result,
                           const std::shared_ptr<qem_settings_deps::TUORingingSettingManager>& ringing);

  const std::shared_ptr<const VoskSettingsProviderImplDependencies> deps_;
  bool systemSupportsPictureInPicture_ = true;
};

std::shared_ptr<VoskSettingsProviderImpl> VoskSettingsProviderImplMakeForScope(SRLRegistry& registry,
                                                                               const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(VoskSettingsProviderImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   qem_settings_deps::QEMVoskSettingsProvider) {
  return VoskSettingsProviderImplMakeForScope(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds VoskSettingsProviderImpl for "QEMVoskSettingsProvider_API".
void TUOAddVoskSettingsProviderBindings(SRLBindingsModuleBuilder& builder);
