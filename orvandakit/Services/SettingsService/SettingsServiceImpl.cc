#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"

using platform::storage::UserDefaults;

namespace {

UserDefaults::Ptr openUserDefaults(const std::optional<std::string>& suiteName) {
  if (suiteName) {
    if (auto suite = UserDefaults::suite(*suiteName)) return suite;
  }
  return UserDefaults::standard();
}

}  // namespace

SettingsServiceImpl::SettingsServiceImpl(EUKAccountIDRef accountID, std::optional<std::string> suiteName)
    : SettingsServiceImpl(std::move(accountID), openUserDefaults(suiteName)) {}

SettingsServiceImpl::SettingsServiceImpl(EUKAccountIDRef accountID, UserDefaults::Ptr userDefaults)
    : accountID_(std::move(accountID)), userDefaults_(userDefaults ? std::move(userDefaults) : UserDefaults::standard()) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct SettingsServiceImpl");
}

std::string SettingsServiceImpl::key(const EUKAccountID& accountID, Setting setting) {
  return accountID.identifier() + "." + kKeyComponent + "." + SettingRawValue(setting);
}

std::string SettingsServiceImpl::key(EndpointSetting setting) {
  return std::string(kKeyComponent) + "." + EndpointSettingRawValue(setting);
}

std::string SettingsServiceImpl::storedEndpoint(const UserDefaults::Ptr& userDefaults, EndpointSetting setting) {
  if (!userDefaults) return std::string();
  auto stored = userDefaults->objectForKey(key(setting));
  const std::string* text = stored ? stored->asString() : nullptr;
  return text ? *text : std::string();
}

bool SettingsServiceImpl::isLowLightModeSettingEnabled() { return isLowLightModeSettingEnabled_.get(*this); }
void SettingsServiceImpl::setIsLowLightModeSettingEnabled(bool value) { isLowLightModeSettingEnabled_.set(*this, value); }

bool SettingsServiceImpl::isCloudDenoiserSettingSpecified() { return isCloudDenoiserSettingSpecified_.get(*this); }
void SettingsServiceImpl::setIsCloudDenoiserSettingSpecified(bool value) {
  isCloudDenoiserSettingSpecified_.set(*this, value);
}

bool SettingsServiceImpl::isCloudDenoiserSettingEnabled() { return isCloudDenoiserSettingEnabled_.get(*this); }
void SettingsServiceImpl::setIsCloudDenoiserSettingEnabled(bool value) {
  const bool before = isCloudDenoiserSettingEnabled_.get(*this);
  isCloudDenoiserSettingEnabled_.set(*this, value);
  // A real change is the user's choice; the marker is never reset here.
  if (isCloudDenoiserSettingEnabled_.get(*this) != before) setIsCloudDenoiserSettingSpecified(true);
}

bool SettingsServiceImpl::hasShownCompanionBadgeTooltip() { return hasShownCompanionBadgeTooltip_.get(*this); }
void SettingsServiceImpl::setHasShownCompanionBadgeTooltip(bool value) { hasShownCompanionBadgeTooltip_.set(*this, value); }

bool SettingsServiceImpl::hasShownGreenRoomPronounsTooltipOrSnackbar() {
  return hasShownGreenRoomPronounsTooltipOrSnackbar_.get(*this);
}
void SettingsServiceImpl::setHasShownGreenRoomPronounsTooltipOrSnackbar(bool value) {
  hasShownGreenRoomPronounsTooltipOrSnackbar_.set(*this, value);
}

int64_t SettingsServiceImpl::questionsSettingsMovedTooltipCount() {
  return questionsSettingsMovedTooltipCount_.get(*this);
}
void SettingsServiceImpl::setQuestionsSettingsMovedTooltipCount(int64_t value) {
  questionsSettingsMovedTooltipCount_.set(*this, value);
}

bool SettingsServiceImpl::hasShownMultiPinningEducationTooltip() {
  return hasShownMultiPinningEducationTooltip_.get(*this);
}
void SettingsServiceImpl::setHasShownMultiPinningEducationTooltip(bool value) {
  hasShownMultiPinningEducationTooltip_.set(*this, value);
}

bool SettingsServiceImpl::hasShownPassiveViewerBadgeTooltip() { return hasShownPassiveViewerBadgeTooltip_.get(*this); }
void SettingsServiceImpl::setHasShownPassiveViewerBadgeTooltip(bool value) {
  hasShownPassiveViewerBadgeTooltip_.set(*this, value);
}

bool SettingsServiceImpl::hasShownPassiveViewerWelcomeDialog() { return hasShownPassiveViewerWelcomeDialog_.get(*this); }
void SettingsServiceImpl::setHasShownPassiveViewerWelcomeDialog(bool value) {
  hasShownPassiveViewerWelcomeDialog_.set(*this, value);
}

bool SettingsServiceImpl::isMuteAllIncomingVideoSettingEnabled() {
  return isMuteAllIncomingVideoSettingEnabled_.get(*this);
}
void SettingsServiceImpl::setIsMuteAllIncomingVideoSettingEnabled(bool value) {
  const bool before = isMuteAllIncomingVideoSettingEnabled_.get(*this);
  isMuteAllIncomingVideoSettingEnabled_.set(*this, value);
  if (isMuteAllIncomingVideoSettingEnabled_.get(*this) != before) {
    publishEvent(std::make_shared<const SettingsServiceMuteAllIncomingVideoUpdateEvent>());
  }
}

bool SettingsServiceImpl::hasShownMeetingCodeScreenForFirstTimeGuestUser() {
  return hasShownMeetingCodeScreenForFirstTimeGuestUser_.get(*this);
}
void SettingsServiceImpl::setHasShownMeetingCodeScreenForFirstTimeGuestUser(bool value) {
  hasShownMeetingCodeScreenForFirstTimeGuestUser_.set(*this, value);
}

bool SettingsServiceImpl::hasShownOnTheGoDisclaimerDialog() { return hasShownOnTheGoDisclaimerDialog_.get(*this); }
void SettingsServiceImpl::setHasShownOnTheGoDisclaimerDialog(bool value) {
  hasShownOnTheGoDisclaimerDialog_.set(*this, value);
}

std::string SettingsServiceImpl::endpoint(EndpointSetting setting) { return storedEndpoint(userDefaults_, setting); }

void SettingsServiceImpl::setEndpoint(EndpointSetting setting, const std::string& address) {
  if (address.empty()) {
    userDefaults_->removeObjectForKey(key(setting));
  } else {
    userDefaults_->setString(key(setting), address);
  }
}

void SettingsServiceImpl::clearSettings() {
  for (Setting setting : SettingAllCases()) userDefaults_->removeObjectForKey(key(setting));
}

std::shared_ptr<SettingsServiceImpl> SettingsServiceImplMakeForScope(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct SettingsServiceImpl");
  return std::make_shared<SettingsServiceImpl>(std::move(accountID));
}

std::shared_ptr<TUOSettingsService> SRLRegistryResolveSettingsService(const SRLScopeTagRef& accountID) {
  if (!accountID) vantrel::fatalProgrammingError("SettingsService lookup without an account id.");
  auto service = SRLService<TUOSettingsService>(accountID);
  if (!service) vantrel::fatalProgrammingError("The bound SettingsService_API service is no TUOSettingsService.");
  return service;
}

void TUOAddSettingsServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOSettingsService, SettingsServiceImpl>();
}
