#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "qem/Libraries/Identity/QEMBannerTapRecognizer.h"
#include "qem/Libraries/Identity/QEMCustomZJOOptionsServiceImpl.h"
#include "qem/Libraries/Identity/QEMIdentityBindings.h"

namespace {

TEST(QEMCustomZJOOptionsServiceTest, SameOptionsEveryTimeAndCopiesAreIndependent) {
  auto registry = SRLRegistry::create();
  SRLBindingsModuleBuilder builder;
  QEMAddIdentityBindings(builder);
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto service = SRLService<PUZCustomZjoOptionsService>();
  ASSERT_TRUE(service);
  auto first = service->zjoOptions();
  EXPECT_EQ(first, SRLService<PUZCustomZjoOptionsService>()->zjoOptions());
  EXPECT_TRUE(first->hasUserInterfaceStyle());
  EXPECT_EQ(first->userInterfaceStyle(), 3);

  ZJOOptions copy = *first;
  copy.setUserInterfaceStyle(1);
  copy.setURLManager(std::make_shared<int>(1));
  EXPECT_EQ(service->zjoOptions()->userInterfaceStyle(), 3);
  EXPECT_EQ(service->zjoOptions()->urlManager(), nullptr);
  SRLRegistry::setSharedInstance(previous);
}

TEST(QEMBannerTapRecognizerTest, CarriesTheBannerToTheTapHandler) {
  std::shared_ptr<platform::ui::View> tapped;
  auto recognizer = std::make_shared<QEMBannerTapRecognizer>([&](platform::ui::GestureRecognizer& r) {
    tapped = static_cast<QEMBannerTapRecognizer&>(r).banner();
  });
  EXPECT_EQ(recognizer->banner(), nullptr);
  auto banner = std::make_shared<platform::ui::View>();
  banner->addGestureRecognizer(recognizer);
  recognizer->setBanner(banner);
  EXPECT_TRUE(recognizer->recognize());
  EXPECT_EQ(tapped, banner);
  // The banner and its recogniser hold each other; detaching ends the cycle.
  tapped.reset();
  banner->removeGestureRecognizer(recognizer);
}

}  // namespace
