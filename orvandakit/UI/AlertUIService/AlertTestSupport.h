#pragma once

// A window to present alerts from, a registry with the colour scheme (and,
// when asked, an app configuration), and the English string table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/UI/AlertUIService/AlertUIServiceImpl.h"
#include "orvandakit/UI/AlertUIService/BrandAlertStyle.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"

namespace alert_test {

class AlertFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::testing::finishTransitions();
    previousRegistry_ = SRLRegistry::setSharedInstance(makeRegistry(false));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
    if (root->presentedViewController()) root->dismiss(false);
    platform::ui::testing::finishTransitions();
    orvandakit::setAlertButtonStyler(nullptr);
    SRLRegistry::setSharedInstance(previousRegistry_);
  }

  // A registry with the colour scheme and the alert service, and with
  // |withAppConfiguration| the host variant 5's configuration.
  std::shared_ptr<SRLRegistry> makeRegistry(bool withAppConfiguration);

  // Presents |alert| over the root and lets the transition end.
  void present(const orvandakit::AlertController::Ptr& alert) {
    root->present(alert, false);
    platform::ui::testing::finishTransitions();
  }
  static void settle() { platform::ui::testing::finishTransitions(); }
  static void resignActive(platform::storage::NotificationCenter& center =
                               platform::storage::NotificationCenter::defaultCenter()) {
    center.post(platform::app::kApplicationWillResignActiveNotification);
  }

  static std::vector<std::string> actionTitles(const orvandakit::AlertController& alert) {
    std::vector<std::string> titles;
    for (const auto& a : alert.actions()) titles.push_back(a->title());
    return titles;
  }
  // Texts logged with |text| in them.
  size_t logCount(const std::string& text) const {
    size_t n = 0;
    for (const auto& m : logs_->messages()) {
      if (m->formattedString() && m->formattedString()->find(text) != std::string::npos) ++n;
    }
    return n;
  }

  std::shared_ptr<AlertUIServiceImpl> service = std::make_shared<AlertUIServiceImpl>();
  platform::ui::Window::Ptr window = platform::ui::Window::create();
  platform::ui::ViewController::Ptr root = std::make_shared<platform::ui::ViewController>();
  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<SRLRegistry> previousRegistry_;
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

// A fixed app configuration, bound where a test needs one.
class FixedAppConfiguration : public orvandakit_settings_deps::TUOFixedAppConfiguration {
 public:
  FixedAppConfiguration() : TUOFixedAppConfiguration(5, 2) {}
};

}  // namespace alert_test

inline std::shared_ptr<SRLRegistry> alert_test::AlertFixture::makeRegistry(bool withAppConfiguration) {
  SRLBindingsModuleBuilder builder;
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, QEMBrandColorScheme>();
  TUOAddAlertUIServiceBindings(builder);
  if (withAppConfiguration) builder.bind<orvandakit_settings_deps::TUOAppConfiguration, FixedAppConfiguration>();
  registry_ = SRLRegistry::create();
  registry_->internalRegisterBindings({builder.build()});
  return registry_;
}

SRL_IMPLEMENTATION(alert_test::FixedAppConfiguration, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   orvandakit_settings_deps::TUOAppConfiguration) {
  return std::make_shared<alert_test::FixedAppConfiguration>();
}
