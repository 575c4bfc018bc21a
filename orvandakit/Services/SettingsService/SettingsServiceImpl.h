#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/SettingsService/TUOSettingsService.h"
#include "orvandakit/Services/SettingsService/UserDefaultsBacked.h"

class SRLBindingsModuleBuilder;

// One per account. Keys are "<account identifier>.OrvandaKit_SettingsService.
// <setting raw value>", the device's endpoints "OrvandaKit_SettingsService.
// <endpoint raw value>"; all accounts share one user-defaults suite.
class SettingsServiceImpl : public PSObject, public TUOSettingsService, public SettingsServiceInternal {
 public:
  static constexpr char kKeyComponent[] = "OrvandaKit_SettingsService";

  // With a suite name: that suite, or the standard user defaults when it
  // cannot be opened. Without: the standard user defaults.
  SettingsServiceImpl(EUKAccountIDRef accountID, std::optional<std::string> suiteName = std::nullopt);
  // For tests: an explicit user-defaults object.
  SettingsServiceImpl(EUKAccountIDRef accountID, platform::storage::UserDefaults::Ptr userDefaults);

  static std::string key(const EUKAccountID& accountID, Setting setting);
  static std::string key(EndpointSetting setting);
  // The endpoint stored in |userDefaults|, for start-up, when no service can
  // be made yet: empty when absent or not text.
  static std::string storedEndpoint(const platform::storage::UserDefaults::Ptr& userDefaults, EndpointSetting setting);

  bool isLowLightModeSettingEnabled() override;
  void setIsLowLightModeSettingEnabled(bool value) override;
  bool isCloudDenoiserSettingSpecified() override;
  void setIsCloudDenoiserSettingSpecified(bool value) override;
  bool isCloudDenoiserSettingEnabled() override;
  void setIsCloudDenoiserSettingEnabled(bool value) override;
  bool hasShownCompanionBadgeTooltip() override;
  void setHasShownCompanionBadgeTooltip(bool value) override;
  bool hasShownGreenRoomPronounsTooltipOrSnackbar() override;
  void setHasShownGreenRoomPronounsTooltipOrSnackbar(bool value) override;
  int64_t questionsSettingsMovedTooltipCount() override;
  void setQuestionsSettingsMovedTooltipCount(int64_t value) override;
  bool hasShownMultiPinningEducationTooltip() override;
  void setHasShownMultiPinningEducationTooltip(bool value) override;
  bool hasShownPassiveViewerBadgeTooltip() override;
  void setHasShownPassiveViewerBadgeTooltip(bool value) override;
  bool hasShownPassiveViewerWelcomeDialog() override;
  void setHasShownPassiveViewerWelcomeDialog(bool value) override;
  bool isMuteAllIncomingVideoSettingEnabled() override;
  void setIsMuteAllIncomingVideoSettingEnabled(bool value) override;
  bool hasShownMeetingCodeScreenForFirstTimeGuestUser() override;
  void setHasShownMeetingCodeScreenForFirstTimeGuestUser(bool value) override;
  bool hasShownOnTheGoDisclaimerDialog() override;
  void setHasShownOnTheGoDisclaimerDialog(bool value) override;
  std::string endpoint(EndpointSetting setting) override;
  void setEndpoint(EndpointSetting setting, const std::string& address) override;
  void clearSettings() override;

  // SettingsServiceInternal
  const platform::storage::UserDefaults::Ptr& userDefaults() const override { return userDefaults_; }
  std::string key(Setting setting) const override { return key(*accountID_, setting); }

  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  // In the order of the settings table.
  const UserDefaultsBacked<bool> isLowLightModeSettingEnabled_{Setting::lowLightMode, true};
  const UserDefaultsBacked<bool> isCloudDenoiserSettingSpecified_{Setting::cloudDenoiserModeSpecified, false};
  const UserDefaultsBacked<bool> isCloudDenoiserSettingEnabled_{Setting::cloudDenoiserModeEnabled, false};
  const UserDefaultsBacked<bool> hasShownCompanionBadgeTooltip_{Setting::companionBadgeTooltip, false};
  const UserDefaultsBacked<bool> hasShownGreenRoomPronounsTooltipOrSnackbar_{
      Setting::hasShownGreenRoomPronounsTooltipOrSnackbar, false};
  const UserDefaultsBacked<int64_t> questionsSettingsMovedTooltipCount_{Setting::questionsSettingsMovedTooltip, 0};
  const UserDefaultsBacked<bool> hasShownMultiPinningEducationTooltip_{Setting::multiPinningEducationTooltip, false};
  const UserDefaultsBacked<bool> hasShownPassiveViewerBadgeTooltip_{Setting::passiveViewerBadgeTooltip, false};
  const UserDefaultsBacked<bool> hasShownPassiveViewerWelcomeDialog_{Setting::passiveViewerWelcomeDialog, false};
  const UserDefaultsBacked<bool> isMuteAllIncomingVideoSettingEnabled_{Setting::muteAllIncomingVideo, false};
  const UserDefaultsBacked<bool> hasShownMeetingCodeScreenForFirstTimeGuestUser_{Setting::meetingCodeScreenForGuest,
                                                                                 false};
  const UserDefaultsBacked<bool> hasShownOnTheGoDisclaimerDialog_{Setting::onTheGoDisclaimer, false};
  const EUKAccountIDRef accountID_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
};

// The registry's factory: the account id from scope tag 0 (stops the process
// without one).
std::shared_ptr<SettingsServiceImpl> SettingsServiceImplMakeForScope(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(SettingsServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOSettingsService) {
  return SettingsServiceImplMakeForScope(SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds SettingsServiceImpl for "SettingsService_API".
void TUOAddSettingsServiceBindings(SRLBindingsModuleBuilder& builder);
