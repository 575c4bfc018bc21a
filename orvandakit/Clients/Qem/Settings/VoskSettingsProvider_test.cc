#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Clients/Qem/Settings/VoskSettingsProviderImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;
using namespace qem_settings_deps;

struct Settings : TUOAccountSettings {
  bool diagnosticsAvailable = false, diagnostics = false, dataSaver = false, lonely = true, pip = true, onTheGo = true,
       productUpdates = false;
  bool isReportAdditionalDiagnosticsAvailable() const override { return diagnosticsAvailable; }
  bool shouldAutoEnableCaptions() const override { return false; }
  void setShouldAutoEnableCaptions(bool) override {}
  int32_t captionsDisplayLanguage() const override { return 0; }
  void setCaptionsDisplayLanguage(int32_t) override {}
  int32_t captionsSpokenLanguage() const override { return 0; }
  void setCaptionsSpokenLanguage(int32_t) override {}
  bool hasAcknowledgedAbuseRecordingDisclaimer() const override { return false; }
  void setHasAcknowledgedAbuseRecordingDisclaimer(bool) override {}
  bool isReportAdditionalDiagnosticsEnabled() const override { return diagnostics; }
  void setIsReportAdditionalDiagnosticsEnabled(bool v) override { diagnostics = v; }
  bool isDataSaverModeEnabled() const override { return dataSaver; }
  void setIsDataSaverModeEnabled(bool v) override { dataSaver = v; }
  bool isEndLonelyCallEnabled() const override { return lonely; }
  void setIsEndLonelyCallEnabled(bool v) override { lonely = v; }
  bool systemPictureInPictureEnabled() const override { return pip; }
  void setSystemPictureInPictureEnabled(bool v) override { pip = v; }
  bool isOnTheGoAutoEnterEnabled() const override { return onTheGo; }
  void setIsOnTheGoAutoEnterEnabled(bool v) override { onTheGo = v; }
  bool isProductUpdatesEnabled() const override { return productUpdates; }
  void setIsProductUpdatesEnabled(bool v) override { productUpdates = v; }
  void updateDiagnosticsAvailability(const std::optional<MASUser>&) override {}
};

struct Availability : QEMAppAvailabilityService {
  bool meetingTab = true, chatTab = true, toggleAvailable = false;
  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override {
    return feature == 1 && ((app == 3 && meetingTab) || (app == 2 && chatTab));
  }
  bool shouldRunStartupForApp(int64_t) const override { return true; }
  bool isVoskTabUIToggleAvailable() const override { return toggleAvailable; }
  int64_t qemConfigurationForLogging() const override { return 0; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  EUKAccountIDRef accountID() const override { return nullptr; }
};

struct ProviderFlags : AccountSettingsFlags {
  bool newUser = false, endCall = false, dataSaver = false, pip = true, onTheGo = false;
  bool isNewUserEmailOptInFlagEnabled() const override { return newUser; }
  bool isEmailOptInForEndCallForAllEnabled() const override { return endCall; }
  bool isDataSaverModeEnabled() const override { return dataSaver; }
  bool isSystemPIPSettingEnabled() const override { return pip; }
  bool isOnTheGoEnabled() const override { return onTheGo; }
};

struct ProviderOptIn : PSObject, TUOEmailOptInManager {
  bool allowed = true;
  bool isEmailOptInAllowed() const override { return allowed; }
  bool isEmailSubscriptionOn() const override { return false; }
  void setEmailOptInPreferenceAndUpdateBackend(bool, std::function<void()> completion) override { completion(); }
  void fetchEmailOptInPreferenceFromBackendWithCompletion(std::function<void(std::optional<bool>)>) override {}
};

struct ProviderPermissions : PermissionManager {
  int64_t state = 0;
  std::function<void(int64_t)> pending;
  int64_t authorizationState(int64_t) const override { return state; }
  void requestAccess(int64_t, std::function<void(int64_t)> completion) override { pending = std::move(completion); }
};

struct Ringing : TUORingingSettingManager {
  bool enabled = false;
  bool isRingingEnabled() const override { return enabled; }
  void setIsRingingEnabled(bool v) override { enabled = v; }
};

struct PiP : AVPictureInPictureControllerFactory {
  bool isPictureInPictureSupported() const override { return true; }
};

struct UI : QEMSettingsUIService, QEMSettingsNavigationService, QEMCommonSettingsProvider {
  std::vector<std::shared_ptr<QEMSettingsViewController>> shown;
  std::shared_ptr<QEMSettingsItem> usageRow = std::make_shared<QEMSettingsNavigationItem>();
  std::shared_ptr<QEMSettingsViewController> settingsViewController() override {
    return std::make_shared<QEMSettingsViewController>();
  }
  bool navigateToViewController(const std::shared_ptr<QEMSettingsViewController>& vc) override {
    shown.push_back(vc);
    return true;
  }
  std::shared_ptr<QEMSettingsItem> zintraIDSettingsItem() override { return usageRow; }
};

struct Deps : VoskSettingsProviderImplDependencies {
  std::shared_ptr<TUOAccountSettings> accountSettings() const override { return settings; }
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService() const override { return availability; }
  std::shared_ptr<QEMCommonSettingsProvider> commonSettingsProvider() const override { return ui; }
  std::shared_ptr<AccountSettingsFlags> flags() const override { return flagValues; }
  std::shared_ptr<TUOEmailOptInManager> emailOptInManager() const override { return optIn; }
  std::shared_ptr<ImpressionLogger> impressionService() const override { return nullptr; }
  std::shared_ptr<MotionService> motionService() const override { return nullptr; }
  std::shared_ptr<QEMSettingsNavigationService> navigationService() const override { return ui; }
  std::shared_ptr<PermissionManager> permissionManager() const override { return permissions; }
  std::shared_ptr<AVPictureInPictureControllerFactory> pictureInPictureControllerFactory() const override {
    return pip;
  }
  std::shared_ptr<TUORingingSettingManager> ringingSettingManager() const override { return ringing; }
  std::shared_ptr<QEMSettingsLoggerService> settingsLoggerService() const override { return nullptr; }
  std::shared_ptr<QEMSettingsRootUIService> settingsRootUIService() const override { return nullptr; }
  std::shared_ptr<QEMSettingsUIService> settingsUIService() const override { return ui; }
  std::shared_ptr<SystemSettingsOpener> systemSettingsOpener() const override { return nullptr; }

  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  std::shared_ptr<Availability> availability = std::make_shared<Availability>();
  std::shared_ptr<ProviderFlags> flagValues = std::make_shared<ProviderFlags>();
  std::shared_ptr<ProviderOptIn> optIn = std::make_shared<ProviderOptIn>();
  std::shared_ptr<ProviderPermissions> permissions = std::make_shared<ProviderPermissions>();
  std::shared_ptr<Ringing> ringing = std::make_shared<Ringing>();
  std::shared_ptr<PiP> pip = std::make_shared<PiP>();
  std::shared_ptr<UI> ui = std::make_shared<UI>();
};

class VoskSettingsProviderTest : public ::testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }
  std::shared_ptr<Deps> deps = std::make_shared<Deps>();
  std::shared_ptr<VoskSettingsProviderImpl> provider = std::make_shared<VoskSettingsProviderImpl>(deps);
};

TEST_F(VoskSettingsProviderTest, MeetingTabDisabledLeavesOnlyPrivacyAndRinging) {
  deps->availability->meetingTab = false;
  deps->availability->toggleAvailable = true;
  deps->settings->diagnosticsAvailable = true;
  deps->flagValues->dataSaver = deps->flagValues->onTheGo = deps->flagValues->newUser = true;
  EXPECT_FALSE(provider->accountDiagnosticsSettingsItem());
  EXPECT_FALSE(provider->dataSaverSettingsItem());
  EXPECT_FALSE(provider->lonelyCallSettingsItem());
  EXPECT_FALSE(provider->systemPictureInPictureSettingsItem());
  EXPECT_FALSE(provider->onTheGoAutoEnterSettingsItem());
  EXPECT_FALSE(provider->productUpdatesSettingsItem());
  EXPECT_FALSE(provider->callSettingsItem());
  EXPECT_FALSE(provider->voskLonelyCallSettingsItem());
  EXPECT_TRUE(provider->dataUsageAndPrivacySettingsItem());
  EXPECT_TRUE(provider->ringingSettingsItem());
}

TEST_F(VoskSettingsProviderTest, CallSettingsOpensTheRowsThatExistedWhenBuilt) {
  auto item = provider->callSettingsItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, "Call settings");
  item->onSelection();
  ASSERT_EQ(deps->ui->shown.size(), 1u);
  const auto& screen = *deps->ui->shown[0];
  EXPECT_EQ(screen.title, "Call settings");
  ASSERT_EQ(screen.sections.size(), 1u);
  ASSERT_EQ(screen.sections[0].items.size(), 2u);
  EXPECT_EQ(screen.sections[0].items[0]->title, "Leave empty calls");
  EXPECT_EQ(screen.sections[0].items[1]->title, "Picture-in-Picture");

  // An older system drops the picture-in-picture row even with the flag on.
  provider->setSystemSupportsPictureInPictureSetting(false);
  EXPECT_FALSE(provider->systemPictureInPictureSettingsItem());
  auto brand = provider->voskLonelyCallSettingsItem();
  ASSERT_TRUE(brand && brand->iconConfiguration);
  EXPECT_EQ(brand->iconConfiguration->backgroundColor, "#34A853");
}

TEST_F(VoskSettingsProviderTest, RingingNeedsMicrophonePermission) {
  deps->availability->toggleAvailable = true;
  auto row = provider->ringingSettingsItem();
  ASSERT_TRUE(row);
  ASSERT_TRUE(provider->ringingFooterView());
  EXPECT_EQ(provider->ringingFooterView()->text,
            "Microphone permission is required for ringing. Tap to grant permission.");

  bool cancelled = false;
  row->onToggle({true, [&] { cancelled = true; }});
  ASSERT_TRUE(deps->permissions->pending);
  deps->permissions->pending(2);  // denied
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(deps->ringing->enabled);

  row->onToggle({true, [&] { cancelled = true; }});
  deps->permissions->pending(PermissionManager::kStateAuthorized);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(deps->ringing->enabled);

  deps->permissions->state = PermissionManager::kStateAuthorized;
  EXPECT_FALSE(provider->ringingFooterView());
  row->onToggle({false, nullptr});
  EXPECT_FALSE(deps->ringing->enabled);

  deps->availability->toggleAvailable = false;
  deps->permissions->state = 0;
  EXPECT_FALSE(provider->ringingSettingsItem());
  EXPECT_FALSE(provider->ringingFooterView());
}

TEST_F(VoskSettingsProviderTest, ProductUpdatesNeedAFlagAndAllowedOptIn) {
  EXPECT_FALSE(provider->productUpdatesSettingsItem());
  deps->flagValues->newUser = true;
  auto row = provider->productUpdatesSettingsItem();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->visualElementParams, QEMSettingsVisualElementParams{134080});
  deps->optIn->allowed = false;
  EXPECT_FALSE(provider->productUpdatesSettingsItem());
}

TEST_F(VoskSettingsProviderTest, DataUsageScreenCollectsRowsAtSelection) {
  auto item = provider->dataUsageAndPrivacySettingsItem();
  item->onSelection();
  ASSERT_EQ(deps->ui->shown.size(), 1u);
  EXPECT_EQ(deps->ui->shown[0]->title, "Data usage and privacy");
  EXPECT_EQ(deps->ui->shown[0]->sections[0].items, std::vector<std::shared_ptr<QEMSettingsItem>>{deps->ui->usageRow});

  deps->flagValues->dataSaver = true;
  deps->settings->diagnosticsAvailable = true;
  item->onSelection();
  ASSERT_EQ(deps->ui->shown[1]->sections[0].items.size(), 3u);
  auto dataSaver = std::dynamic_pointer_cast<QEMSettingsToggleItem>(deps->ui->shown[1]->sections[0].items[1]);
  ASSERT_TRUE(dataSaver);
  dataSaver->onToggle({true, nullptr});
  EXPECT_TRUE(deps->settings->dataSaver);
}

TEST_F(VoskSettingsProviderTest, RowActionsDoNothingOnceTheProviderIsGone) {
  auto row = provider->lonelyCallSettingsItem();
  provider.reset();
  row->onToggle({false, nullptr});
  EXPECT_TRUE(deps->settings->lonely);
}

}  // namespace
