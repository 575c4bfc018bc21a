#include "orvandakit/Clients/Qem/Settings/VoskSettingsProviderImpl.h"

#include <map>

#include "orvandakit/Common/Dispatcher/Dispatcher.h"

using namespace qem_settings_deps;

namespace {

constexpr int64_t kFeatureGuestTab = 1;
constexpr int64_t kGuestChat = 2;
constexpr int64_t kGuestMeetings = 3;
constexpr char kBrandGreen[] = "#34A853";

std::shared_ptr<QEMSettingsToggleItem> makeToggle(const std::string& titleKey, const char* subtitleKey, bool isOn) {
  auto item = std::make_shared<QEMSettingsToggleItem>();
  item->title = VoskSettingsLocalizedString(titleKey);
  if (subtitleKey) item->subtitle = VoskSettingsLocalizedString(subtitleKey);
  item->isOn = isOn;
  return item;
}

std::shared_ptr<QEMSettingsNavigationItem> makeNavigation(const std::string& titleKey, const char* subtitleKey) {
  auto item = std::make_shared<QEMSettingsNavigationItem>();
  item->title = VoskSettingsLocalizedString(titleKey);
  if (subtitleKey) item->subtitle = VoskSettingsLocalizedString(subtitleKey);
  return item;
}

template <typename Item>
std::shared_ptr<Item> withBrandIcon(std::shared_ptr<Item> item, const char* image) {
  if (!item) return nullptr;
  auto icon = QEMSettingsIconConfiguration::defaultConfiguration();
  icon.image = image;
  icon.backgroundColor = kBrandGreen;
  item->iconConfiguration = icon;
  return item;
}

QEMSettingsIconConfiguration schemeIcon(const char* image, const char* colorToken) {
  auto icon = QEMSettingsIconConfiguration::defaultConfiguration();
  icon.image = image;
  icon.backgroundColor = colorToken;
  return icon;
}

}  // namespace

namespace qem_settings_deps {

std::string VoskSettingsLocalizedString(const std::string& key) {
  static const std::map<std::string, std::string> table = {
      {"Settings_reportAdditionalDiagnostics", "Report Additional Diagnostics"},
      {"Settings_dataSaverModeTitle", "Limit data usage"},
      {"Settings_dataSaverModeDescription", "Adjusts call quality to save data and battery"},
      {"Settings_endLonelyCallTitle", "Leave empty calls"},
      {"Settings_endLonelyCallDetail", "Removes you from a call after a few minutes if no one else joins"},
      {"Settings_systemPictureInPictureEnabledTitle", "Picture-in-Picture"},
      {"Settings_systemPictureInPictureEnabledDetail",
       "View meetings as picture-in-picture when you multi-task in other apps"},
      {"Settings_autoEnterOnTheGoToggleTitle", "Automatically use On-the-Go"},
      {"Settings_autoEnterOnTheGoToggleDescription", "Suggests to use On-the-Go mode when your device is moving"},
      {"Settings_motionPermissionDisabledTitle", "Give Vosk permission to detect motion"},
      {"Settings_motionPermissionDisabledDescription",
       "Improve your Vosk On-the-Go experience. Tap to turn on motion detection in Vosk system settings."},
      {"Settings_motionPermissionUndeterminedTitle", "Have you given permission to detect motion?"},
      {"Settings_motionPermissionUndeterminedDescription",
       "Improve your Vosk On-the-Go experience. Tap to turn on motion detection in Vosk system settings."},
      {"Settings_motionPermissionGrantedTitle", "Motion status tracking is turned on"},
      {"Settings_motionPermissionGrantedDescription", "Tap to turn off motion detection in Vosk system settings"},
      {"Settings_productUpdatesTitle", "Product updates"},
      {"Settings_productUpdatesDetail", "Get occasional email updates to discover what's new in Vosk"},
      {"Settings_ringing", "Ringing for incoming calls"},
      {"Settings_ringingPermission", "Microphone permission is required for ringing."},
      {"Settings_ringingPermissionAction", "Tap to grant permission."},
      {"Settings_call", "Call settings"},
      {"Settings_dataUsageAndPrivacy", "Data usage and privacy"},
  };
  auto found = table.find(key);
  return found == table.end() ? key : found->second;
}

}  // namespace qem_settings_deps

VoskSettingsProviderImpl::VoskSettingsProviderImpl(std::shared_ptr<const VoskSettingsProviderImplDependencies> deps)
    : deps_(std::move(deps)) {}

bool VoskSettingsProviderImpl::isMeetingTabEnabled() const {
  auto availability = deps_->appAvailabilityService();
  return availability && availability->isFeatureEnabledForApp(kFeatureGuestTab, kGuestMeetings);
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::accountDiagnosticsSettingsItem() {
  auto settings = deps_->accountSettings();
  if (!isMeetingTabEnabled() || !settings || !settings->isReportAdditionalDiagnosticsAvailable()) return nullptr;
  auto item = makeToggle("Settings_reportAdditionalDiagnostics", nullptr, settings->isReportAdditionalDiagnosticsEnabled());
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf](const QEMSettingsToggleItemResult& result) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto logger = self->deps_->settingsLoggerService()) logger->logReportCallsAdditionalDiagnosticsSettingChanged();
    if (auto settings = self->deps_->accountSettings()) settings->setIsReportAdditionalDiagnosticsEnabled(result.isOn);
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::dataSaverSettingsItem() {
  auto settings = deps_->accountSettings();
  auto flags = deps_->flags();
  if (!isMeetingTabEnabled() || !settings || !flags || !flags->isDataSaverModeEnabled()) return nullptr;
  auto item = makeToggle("Settings_dataSaverModeTitle", "Settings_dataSaverModeDescription",
                         settings->isDataSaverModeEnabled());
  item->visualElementParams = QEMSettingsVisualElementParams{135900};
  item->toggleOnVisualElementParams = QEMSettingsVisualElementParams{135899};
  item->toggleOffVisualElementParams = QEMSettingsVisualElementParams{135901};
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf](const QEMSettingsToggleItemResult& result) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto logger = self->deps_->settingsLoggerService()) logger->logLimitCallsDataUsageSettingChanged();
    if (auto settings = self->deps_->accountSettings()) settings->setIsDataSaverModeEnabled(result.isOn);
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::lonelyCallSettingsItem() {
  auto settings = deps_->accountSettings();
  if (!isMeetingTabEnabled() || !settings) return nullptr;
  auto item = makeToggle("Settings_endLonelyCallTitle", "Settings_endLonelyCallDetail", settings->isEndLonelyCallEnabled());
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf](const QEMSettingsToggleItemResult& result) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto settings = self->deps_->accountSettings()) settings->setIsEndLonelyCallEnabled(result.isOn);
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::systemPictureInPictureSettingsItem() {
  auto settings = deps_->accountSettings();
  auto flags = deps_->flags();
  auto factory = deps_->pictureInPictureControllerFactory();
  if (!isMeetingTabEnabled() || !settings || !systemSupportsPictureInPicture_ || !flags ||
      !flags->isSystemPIPSettingEnabled() || !factory || !factory->isPictureInPictureSupported()) {
    return nullptr;
  }
  auto item = makeToggle("Settings_systemPictureInPictureEnabledTitle", "Settings_systemPictureInPictureEnabledDetail",
                         settings->systemPictureInPictureEnabled());
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf, settings](const QEMSettingsToggleItemResult& result) {
    if (weakSelf.lock()) settings->setSystemPictureInPictureEnabled(result.isOn);
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::onTheGoAutoEnterSettingsItem() {
  auto settings = deps_->accountSettings();
  auto flags = deps_->flags();
  if (!isMeetingTabEnabled() || !settings || !flags || !flags->isOnTheGoEnabled()) return nullptr;
  auto item = makeToggle("Settings_autoEnterOnTheGoToggleTitle", "Settings_autoEnterOnTheGoToggleDescription",
                         settings->isOnTheGoAutoEnterEnabled());
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf, settings](const QEMSettingsToggleItemResult& result) {
    if (weakSelf.lock()) settings->setIsOnTheGoAutoEnterEnabled(result.isOn);
  };
  return item;
}

std::shared_ptr<QEMSettingsNavigationItem> VoskSettingsProviderImpl::motionPermissionSettingsItem() {
  auto flags = deps_->flags();
  auto motion = deps_->motionService();
  if (!isMeetingTabEnabled() || !flags || !flags->isOnTheGoEnabled() || !motion) return nullptr;
  auto status = motion->motionPermissionStatus();
  if (!status) return nullptr;
  const char* title = nullptr;
  const char* detail = nullptr;
  switch (*status) {
    case 3:
    case 4:
      title = "Settings_motionPermissionDisabledTitle";
      detail = "Settings_motionPermissionDisabledDescription";
      break;
    case 5:
      title = "Settings_motionPermissionUndeterminedTitle";
      detail = "Settings_motionPermissionUndeterminedDescription";
      break;
    case 6:
      title = "Settings_motionPermissionGrantedTitle";
      detail = "Settings_motionPermissionGrantedDescription";
      break;
    default:
      return nullptr;
  }
  auto item = makeNavigation(title, detail);
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onSelection = [weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto opener = self->deps_->systemSettingsOpener()) opener->openAppSettings();
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::productUpdatesSettingsItem() {
  auto settings = deps_->accountSettings();
  auto flags = deps_->flags();
  auto optIn = deps_->emailOptInManager();
  if (!isMeetingTabEnabled() || !settings || !flags || !optIn) return nullptr;
  if (!(flags->isNewUserEmailOptInFlagEnabled() || flags->isEmailOptInForEndCallForAllEnabled())) return nullptr;
  if (!optIn->isEmailOptInAllowed()) return nullptr;
  auto item = makeToggle("Settings_productUpdatesTitle", "Settings_productUpdatesDetail",
                         settings->isProductUpdatesEnabled());
  item->visualElementParams = QEMSettingsVisualElementParams{134080};
  item->toggleOnVisualElementParams = QEMSettingsVisualElementParams{134078};
  item->toggleOffVisualElementParams = QEMSettingsVisualElementParams{134079};
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf](const QEMSettingsToggleItemResult& result) {
    auto self = weakSelf.lock();
    if (!self) return;
    auto optIn = self->deps_->emailOptInManager();
    if (!optIn) return;
    const bool isOn = result.isOn;
    optIn->setEmailOptInPreferenceAndUpdateBackend(isOn, [weakSelf, isOn] {
      auto self = weakSelf.lock();
      if (!self) return;
      if (auto impressions = self->deps_->impressionService()) impressions->logImpression(isOn ? 9461 : 9462);
    });
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::ringingSettingsItem() {
  auto availability = deps_->appAvailabilityService();
  auto ringing = deps_->ringingSettingManager();
  if (!availability || !availability->isVoskTabUIToggleAvailable() ||
      !availability->isFeatureEnabledForApp(kFeatureGuestTab, kGuestChat) || !ringing) {
    return nullptr;
  }
  auto item = makeToggle("Settings_ringing", nullptr, ringing->isRingingEnabled());
  item->iconConfiguration = schemeIcon("zintra_symbols/phone_in_talk_symbol", "ringingSettingsIcon");
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onToggle = [weakSelf, ringing](const QEMSettingsToggleItemResult& result) {
    if (auto self = weakSelf.lock()) self->handleRingingToggle(result, ringing);
  };
  return item;
}

void VoskSettingsProviderImpl::handleRingingToggle(const QEMSettingsToggleItemResult& result,
                                                   const std::shared_ptr<TUORingingSettingManager>& ringing) {
  if (auto logger = deps_->settingsLoggerService()) logger->logRingingSettingChanged();
  if (!result.isOn) {
    ringing->setIsRingingEnabled(false);
    return;
  }
  auto permissions = deps_->permissionManager();
  if (!permissions) {
    if (result.cancel) result.cancel();
    return;
  }
  if (permissions->authorizationState(PermissionManager::kMediaKindMicrophone) == PermissionManager::kStateAuthorized) {
    ringing->setIsRingingEnabled(true);
    return;
  }
  auto cancel = result.cancel;
  permissions->requestAccess(PermissionManager::kMediaKindMicrophone, [ringing, cancel](int64_t state) {
    Dispatcher::asyncOnMain([ringing, cancel, state] {
      if (state == PermissionManager::kStateAuthorized) {
        ringing->setIsRingingEnabled(true);
      } else if (cancel) {
        cancel();
      }
    });
  });
}

std::shared_ptr<QEMSettingsFooterView> VoskSettingsProviderImpl::ringingFooterView() {
  if (!ringingSettingsItem()) return nullptr;
  auto permissions = deps_->permissionManager();
  if (permissions &&
      permissions->authorizationState(PermissionManager::kMediaKindMicrophone) == PermissionManager::kStateAuthorized) {
    return nullptr;
  }
  const std::string action = VoskSettingsLocalizedString("Settings_ringingPermissionAction");
  auto footer = std::make_shared<QEMSettingsFooterView>(VoskSettingsLocalizedString("Settings_ringingPermission") + " " +
                                                        action);
  // The tap handler keeps the provider alive on purpose: the footer outlives
  // the request that built it.
  auto self = shared_from_this();
  footer->setTappableSubstring(action, [self] {
    auto permissions = self->deps_->permissionManager();
    if (!permissions) return;
    permissions->requestAccess(PermissionManager::kMediaKindMicrophone, [self](int64_t) {
      Dispatcher::asyncOnMain([self] {
        if (auto root = self->deps_->settingsRootUIService()) root->reloadSettingsRootViewController();
      });
    });
  });
  return footer;
}

void VoskSettingsProviderImpl::showSubScreen(const std::string& titleKey, std::vector<std::shared_ptr<QEMSettingsItem>> rows) {
  auto ui = deps_->settingsUIService();
  auto navigation = deps_->navigationService();
  if (!ui || !navigation) return;
  auto screen = ui->settingsViewController();
  if (!screen) return;
  screen->title = VoskSettingsLocalizedString(titleKey);
  screen->reloadWithSections({QEMSettingsSection(std::move(rows))});
  navigation->navigateToViewController(screen);
}

std::shared_ptr<QEMSettingsNavigationItem> VoskSettingsProviderImpl::callSettingsItem() {
  if (!isMeetingTabEnabled()) return nullptr;
  std::vector<std::shared_ptr<QEMSettingsItem>> rows;
  if (auto lonely = lonelyCallSettingsItem()) rows.push_back(lonely);
  if (auto pip = systemPictureInPictureSettingsItem()) rows.push_back(pip);
  if (rows.empty()) return nullptr;
  auto item = makeNavigation("Settings_call", nullptr);
  item->iconConfiguration = schemeIcon("zintra_symbols/videocam_symbol", "callSettingsIcon");
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onSelection = [weakSelf, rows] {
    if (auto self = weakSelf.lock()) self->showSubScreen("Settings_call", rows);
  };
  return item;
}

std::shared_ptr<QEMSettingsNavigationItem> VoskSettingsProviderImpl::dataUsageAndPrivacySettingsItem() {
  auto item = makeNavigation("Settings_dataUsageAndPrivacy", nullptr);
  item->iconConfiguration = schemeIcon("system_icons_vq/security_24pt", "privacySettingsIcon");
  std::weak_ptr<VoskSettingsProviderImpl> weakSelf = weak_from_this();
  item->onSelection = [weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    std::vector<std::shared_ptr<QEMSettingsItem>> rows;
    if (auto common = self->deps_->commonSettingsProvider()) {
      if (auto usage = common->zintraIDSettingsItem()) rows.push_back(usage);
    }
    if (auto dataSaver = self->dataSaverSettingsItem()) rows.push_back(dataSaver);
    if (auto diagnostics = self->accountDiagnosticsSettingsItem()) rows.push_back(diagnostics);
    self->showSubScreen("Settings_dataUsageAndPrivacy", std::move(rows));
  };
  return item;
}

std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::voskAccountDiagnosticsSettingsItem() {
  return withBrandIcon(accountDiagnosticsSettingsItem(), "zintra_symbols/diagnosis_symbol");
}
std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::voskDataSaverSettingsItem() {
  return withBrandIcon(dataSaverSettingsItem(), "zintra_symbols/data_saver_on_symbol");
}
std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::voskLonelyCallSettingsItem() {
  return withBrandIcon(lonelyCallSettingsItem(), "zintra_symbols/move_item_symbol");
}
std::shared_ptr<QEMSettingsToggleItem> VoskSettingsProviderImpl::voskSystemPictureInPictureSettingsItem() {
  return withBrandIcon(systemPictureInPictureSettingsItem(), "zintra_symbols/picture_in_picture_alt_symbol");
}
std::shared_ptr<QEMSettingsNavigationItem> VoskSettingsProviderImpl::voskMotionPermissionSettingsItem() {
  return withBrandIcon(motionPermissionSettingsItem(), "zintra_symbols/motion_mode_symbol");
}
