#include "orvandakit/Clients/Qem/Settings/AccountSettingsImpl.h"

#include <limits>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsFlagsAdapter.h"
#include "orvandakit/Common/Dispatcher/Dispatcher.h"
#include "platform/dispatch/DispatchQueue.h"

using platform::storage::PropertyDictionary;
using platform::storage::UserDefaults;

namespace {

constexpr char kEndLonelyCallKey[] = "MEETINGS_END_LONELY_CALL_ENABLED";
constexpr char kPictureInPictureKey[] = "MEETINGS_PICTURE_IN_PICTURE_ENABLED";
constexpr char kAutoEnableCaptionsKey[] = "MEETINGS_AUTO_ENABLE_CAPTIONS";
constexpr char kCaptionsDisplayLanguageKey[] = "MEETINGS_CAPTIONS_DISPLAY_LANGUAGE";
constexpr char kCaptionsSpokenLanguageKey[] = "MEETINGS_CAPTIONS_SPOKEN_LANGUAGE";
constexpr char kAbuseRecordingDisclaimerKey[] = "MEETINGS_ABUSE_RECORDING_DISCLAIMER_ACKED";

}  // namespace

AccountSettingsImpl::AccountSettingsImpl(EUKAccountIDRef accountID, Services services, UserDefaults::Ptr userDefaults)
    : accountID_(std::move(accountID)),
      services_(std::move(services)),
      userDefaults_(userDefaults ? std::move(userDefaults) : UserDefaults::standard()) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct AccountSettingsImpl");
}

std::shared_ptr<AccountSettingsImpl> AccountSettingsImpl::create(EUKAccountIDRef accountID, Services services,
                                                                 UserDefaults::Ptr userDefaults) {
  auto settings = std::make_shared<AccountSettingsImpl>(std::move(accountID), std::move(services), std::move(userDefaults));
  settings->moveLegacySettingsDictionary();
  settings->installHooks();
  return settings;
}

// Earlier builds kept the dictionary under a prefixed key. It is moved once:
// a dictionary already under the identifier wins, and the old entry is
// removed either way.
void AccountSettingsImpl::moveLegacySettingsDictionary() {
  const std::string legacyKey = kLegacySettingsDictionaryKeyPrefix + accountID_->identifier();
  auto legacy = userDefaults_->objectForKey(legacyKey);
  if (!legacy) return;
  if (legacy->asDictionary() && !userDefaults_->dictionaryForKey(settingsDictionaryKey())) {
    userDefaults_->setObject(settingsDictionaryKey(), *legacy);
  }
  userDefaults_->removeObjectForKey(legacyKey);
}

void AccountSettingsImpl::installHooks() {
  auto self = shared_from_this();
  // 1. Product updates follow the e-mail opt-in manager, when opt-in applies.
  const auto& flags = services_.flags;
  const auto& optIn = services_.emailOptInManager;
  if (optIn && optIn->isEmailOptInAllowed() && flags &&
      (flags->isNewUserEmailOptInFlagEnabled() || flags->isEmailOptInForEndCallForAllEnabled())) {
    isProductUpdatesEnabled_ = optIn->isEmailSubscriptionOn();
    optIn->addSubscriber<qem_settings_deps::EmailOptInValueChangedEvent>(
        self, [](AccountSettingsImpl& settings, const qem_settings_deps::EmailOptInValueChangedEvent& event) {
          if (event.isEmailOptInOn() != settings.isProductUpdatesEnabled()) {
            settings.setIsProductUpdatesEnabled(event.isEmailOptInOn());
          }
        },
        platform::dispatch::DispatchQueue::main());
  }
  if (auto permissions = services_.userPermissionService) {
    // 2. The current user, on the main thread (at once when already there).
    std::weak_ptr<AccountSettingsImpl> weakSelf = self;
    std::weak_ptr<UserPermissionService> weakPermissions = permissions;
    Dispatcher::executeOnMain([weakSelf, weakPermissions] {
      auto settings = weakSelf.lock();
      auto service = weakPermissions.lock();
      if (settings && service) settings->updateDiagnosticsAvailability(service->user());
    });
    // 3. Every later change of the user.
    permissions->addSubscriber<UserPermissionsChangedEvent>(
        self,
        [](AccountSettingsImpl& settings, const UserPermissionsChangedEvent& event) {
          settings.updateDiagnosticsAvailability(event.user());
        },
        platform::dispatch::DispatchQueue::main());
  }
}

std::string AccountSettingsImpl::diagnosticsKey() const {
  return "AccountSettings.diagnosticLogsSetting." + accountID_->identifier();
}
std::string AccountSettingsImpl::dataSaverKey() const { return "MEETINGS_ENABLE_DATA_SAVER" + accountID_->identifier(); }
std::string AccountSettingsImpl::settingsDictionaryKey() const { return accountID_->identifier(); }
std::string AccountSettingsImpl::onTheGoAutoEnterKey() const {
  return "MEETINGS_ON_THE_GO_AUTO_ENTER_ENABLED" + accountID_->identifier();
}

void AccountSettingsImpl::updateDiagnosticsAvailability(const std::optional<MASUser>& user) {
  if (user && user->logUploadPolicy() == MASUser::LogUploadPolicy::clientDecides) {
    isReportAdditionalDiagnosticsAvailable_ = true;
    auto stored = userDefaults_->objectForKey(diagnosticsKey());
    const bool isNumber = stored && (stored->asBool() || stored->asInteger() || stored->asReal());
    if (!isNumber) userDefaults_->setBool(diagnosticsKey(), kDefaultDiagnosticsChoice);
  } else {
    isReportAdditionalDiagnosticsAvailable_ = false;
  }
}

bool AccountSettingsImpl::numberAsBool(const std::string& key, bool fallback) const {
  auto stored = userDefaults_->objectForKey(key);
  if (!stored) return fallback;
  if (auto value = stored->asBool()) return *value;
  if (auto value = stored->asInteger()) return *value != 0;
  if (auto value = stored->asReal()) return *value != 0;
  return fallback;
}

bool AccountSettingsImpl::isReportAdditionalDiagnosticsEnabled() const {
  return numberAsBool(diagnosticsKey(), kDefaultDiagnosticsChoice);
}
void AccountSettingsImpl::setIsReportAdditionalDiagnosticsEnabled(bool value) {
  userDefaults_->setBool(diagnosticsKey(), value);
}

bool AccountSettingsImpl::isDataSaverModeEnabled() const { return numberAsBool(dataSaverKey(), false); }
void AccountSettingsImpl::setIsDataSaverModeEnabled(bool value) { userDefaults_->setBool(dataSaverKey(), value); }

std::optional<platform::storage::PropertyValue> AccountSettingsImpl::dictionaryValue(const char* key) const {
  auto dictionary = userDefaults_->dictionaryForKey(settingsDictionaryKey());
  if (!dictionary) return std::nullopt;
  auto found = dictionary->find(key);
  if (found == dictionary->end()) return std::nullopt;
  return found->second;
}

void AccountSettingsImpl::setDictionaryValue(const char* key, platform::storage::PropertyValue value) {
  PropertyDictionary dictionary = userDefaults_->dictionaryForKey(settingsDictionaryKey()).value_or(PropertyDictionary{});
  dictionary[key] = std::move(value);
  userDefaults_->setDictionary(settingsDictionaryKey(), std::move(dictionary));
}

bool AccountSettingsImpl::dictionaryBool(const char* key, bool fallback) const {
  auto value = dictionaryValue(key);
  return value ? value->asBool().value_or(fallback) : fallback;
}

int32_t AccountSettingsImpl::dictionaryInt32(const char* key, int32_t fallback) const {
  auto value = dictionaryValue(key);
  auto integer = value ? value->asInteger() : std::nullopt;
  if (!integer || *integer < std::numeric_limits<int32_t>::min() || *integer > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(*integer);
}

bool AccountSettingsImpl::shouldAutoEnableCaptions() const { return dictionaryBool(kAutoEnableCaptionsKey, false); }
void AccountSettingsImpl::setShouldAutoEnableCaptions(bool value) {
  setDictionaryValue(kAutoEnableCaptionsKey, platform::storage::PropertyValue(value));
}
int32_t AccountSettingsImpl::captionsDisplayLanguage() const { return dictionaryInt32(kCaptionsDisplayLanguageKey, 0); }
void AccountSettingsImpl::setCaptionsDisplayLanguage(int32_t value) {
  setDictionaryValue(kCaptionsDisplayLanguageKey, platform::storage::PropertyValue(static_cast<long long>(value)));
}
int32_t AccountSettingsImpl::captionsSpokenLanguage() const { return dictionaryInt32(kCaptionsSpokenLanguageKey, 0); }
void AccountSettingsImpl::setCaptionsSpokenLanguage(int32_t value) {
  setDictionaryValue(kCaptionsSpokenLanguageKey, platform::storage::PropertyValue(static_cast<long long>(value)));
}
bool AccountSettingsImpl::hasAcknowledgedAbuseRecordingDisclaimer() const {
  return dictionaryBool(kAbuseRecordingDisclaimerKey, false);
}
void AccountSettingsImpl::setHasAcknowledgedAbuseRecordingDisclaimer(bool value) {
  setDictionaryValue(kAbuseRecordingDisclaimerKey, platform::storage::PropertyValue(value));
}

bool AccountSettingsImpl::isEndLonelyCallEnabled() const { return dictionaryBool(kEndLonelyCallKey, true); }
void AccountSettingsImpl::setIsEndLonelyCallEnabled(bool value) {
  setDictionaryValue(kEndLonelyCallKey, platform::storage::PropertyValue(value));
  endLonelyCallBroadcast_->send(value);
}

bool AccountSettingsImpl::systemPictureInPictureEnabled() const { return dictionaryBool(kPictureInPictureKey, true); }
void AccountSettingsImpl::setSystemPictureInPictureEnabled(bool value) {
  if (services_.impressionService) services_.impressionService->logImpression(value ? 9584 : 9585);
  setDictionaryValue(kPictureInPictureKey, platform::storage::PropertyValue(value));
  pictureInPictureBroadcast_->send(value);
}

bool AccountSettingsImpl::isOnTheGoAutoEnterEnabled() const {
  return userDefaults_->boolForKey(onTheGoAutoEnterKey()).value_or(true);
}
void AccountSettingsImpl::setIsOnTheGoAutoEnterEnabled(bool value) {
  if (services_.impressionService) services_.impressionService->logImpression(value ? 10204 : 10205);
  userDefaults_->setBool(onTheGoAutoEnterKey(), value);
}

std::shared_ptr<AccountSettingsImpl> AccountSettingsImplMakeForScope(SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct AccountSettingsImpl");
  const SRLScopeTagSet tags = SRLScopeTagSetCreateWithOneTag(accountID);
  AccountSettingsImpl::Services services;
  services.flags = qem_settings_deps::MakeRegistryAccountSettingsFlags(registry, accountID);
  services.emailOptInManager = std::static_pointer_cast<qem_settings_deps::TUOEmailOptInManager>(
      registry.internalOptionalService(&SRLAPIRecord<qem_settings_deps::TUOEmailOptInManager>, tags));
  services.impressionService = std::static_pointer_cast<qem_settings_deps::ImpressionLogger>(
      registry.internalOptionalService(&SRLAPIRecord<qem_settings_deps::ImpressionLogger>, tags));
  services.userPermissionService = std::static_pointer_cast<UserPermissionService>(
      registry.internalService(&SRLAPIRecord<UserPermissionService>, tags));
  return AccountSettingsImpl::create(std::move(accountID), std::move(services), UserDefaults::standard());
}

void TUOAddAccountSettingsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<qem_settings_deps::TUOAccountSettings, AccountSettingsImpl>();
  builder.bind<qem_settings_deps::DiagnosticLogsUploadSetting, AccountSettingsImpl>();
}
