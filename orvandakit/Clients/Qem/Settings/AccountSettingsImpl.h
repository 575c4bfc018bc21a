#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PHSBroadcast.h"
#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "platform/storage/UserDefaults.h"

class SRLBindingsModuleBuilder;

// The account's meeting settings, kept in user defaults, with the hooks that
// keep product updates and diagnostics availability current. One per account.
class AccountSettingsImpl : public PSObject,
                            public qem_settings_deps::TUOAccountSettings,
                            public qem_settings_deps::DiagnosticLogsUploadSetting,
                            public std::enable_shared_from_this<AccountSettingsImpl> {
 public:
  struct Services {
    std::shared_ptr<qem_settings_deps::AccountSettingsFlags> flags;
    std::shared_ptr<qem_settings_deps::TUOEmailOptInManager> emailOptInManager;
    std::shared_ptr<qem_settings_deps::ImpressionLogger> impressionService;
    std::shared_ptr<UserPermissionService> userPermissionService;
  };

  // Creates the settings and installs the three hooks.
  static std::shared_ptr<AccountSettingsImpl> create(EUKAccountIDRef accountID, Services services,
                                                     platform::storage::UserDefaults::Ptr userDefaults);
  AccountSettingsImpl(EUKAccountIDRef accountID, Services services, platform::storage::UserDefaults::Ptr userDefaults);

  bool isReportAdditionalDiagnosticsAvailable() const override { return isReportAdditionalDiagnosticsAvailable_; }
  bool isReportAdditionalDiagnosticsEnabled() const override;
  void setIsReportAdditionalDiagnosticsEnabled(bool value) override;
  bool isDataSaverModeEnabled() const override;
  void setIsDataSaverModeEnabled(bool value) override;
  bool isEndLonelyCallEnabled() const override;
  void setIsEndLonelyCallEnabled(bool value) override;
  bool systemPictureInPictureEnabled() const override;
  void setSystemPictureInPictureEnabled(bool value) override;
  bool isOnTheGoAutoEnterEnabled() const override;
  void setIsOnTheGoAutoEnterEnabled(bool value) override;
  bool shouldAutoEnableCaptions() const override;
  void setShouldAutoEnableCaptions(bool value) override;
  int32_t captionsDisplayLanguage() const override;
  void setCaptionsDisplayLanguage(int32_t value) override;
  int32_t captionsSpokenLanguage() const override;
  void setCaptionsSpokenLanguage(int32_t value) override;
  bool hasAcknowledgedAbuseRecordingDisclaimer() const override;
  void setHasAcknowledgedAbuseRecordingDisclaimer(bool value) override;
  bool isProductUpdatesEnabled() const override { return isProductUpdatesEnabled_; }
  void setIsProductUpdatesEnabled(bool value) override { isProductUpdatesEnabled_ = value; }
  void updateDiagnosticsAvailability(const std::optional<MASUser>& user) override;

  // Each sends the new Bool after its setter stored it.
  const std::shared_ptr<PHSBroadcast>& endLonelyCallSettingUpdateBroadcast() const { return endLonelyCallBroadcast_; }
  const std::shared_ptr<PHSBroadcast>& systemPictureInPictureEnabledSettingUpdateBroadcast() const {
    return pictureInPictureBroadcast_;
  }

  // Keys, by account. The per-account dictionary lives under the account's
  // identifier itself.
  std::string diagnosticsKey() const;
  std::string dataSaverKey() const;
  std::string settingsDictionaryKey() const;
  std::string onTheGoAutoEnterKey() const;

  // The diagnostics choice when none was made.
  static constexpr bool kDefaultDiagnosticsChoice = true;
  // Where earlier builds kept the per-account dictionary ("<prefix><id>").
  static constexpr char kLegacySettingsDictionaryKeyPrefix[] = "AccountSettings.settings.";

 private:
  void installHooks();
  void moveLegacySettingsDictionary();
  std::optional<platform::storage::PropertyValue> dictionaryValue(const char* key) const;
  void setDictionaryValue(const char* key, platform::storage::PropertyValue value);
  bool dictionaryBool(const char* key, bool fallback) const;
  int32_t dictionaryInt32(const char* key, int32_t fallback) const;
  // Number entries (a Bool, an integer or a real) read as their truth value;
  // anything else is |fallback|.
  bool numberAsBool(const std::string& key, bool fallback) const;

  const EUKAccountIDRef accountID_;
  const Services services_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
  bool isReportAdditionalDiagnosticsAvailable_ = false;
  bool isProductUpdatesEnabled_ = false;
  const std::shared_ptr<PHSBroadcast> endLonelyCallBroadcast_ = PHSBroadcast::create();
  const std::shared_ptr<PHSBroadcast> pictureInPictureBroadcast_ = PHSBroadcast::create();
};

// The registry's factory (stops without an account id in scope tag 0).
std::shared_ptr<AccountSettingsImpl> AccountSettingsImplMakeForScope(SRLRegistry& registry, const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(AccountSettingsImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, qem_settings_deps::TUOAccountSettings,
                   qem_settings_deps::DiagnosticLogsUploadSetting) {
  return AccountSettingsImplMakeForScope(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds AccountSettingsImpl for "TUOAccountSettings_API" and
// "DiagnosticLogsUploadSetting_API" (one instance per account serves both).
void TUOAddAccountSettingsBindings(SRLBindingsModuleBuilder& builder);
