#include "orvandakit/UI/AlertUIService/AlertController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Logging/OIVErrorHandler.h"
#include "orvandakit/UI/AlertUIService/AlertTestSupport.h"
#include "qem/Libraries/UI/QEMViewClientVisualElement.h"

namespace alert_test {
namespace {

using orvandakit::AlertController;
using platform::ui::AlertActionEmphasis;

class AlertControllerUtilitiesTest : public AlertFixture {
 protected:
  // Counts AlertDidDismissUponBackgroundingEvent published by |alert|.
  int* countBackgroundingEvents(const AlertController::Ptr& alert) {
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    alert->addSubscriber<AlertDidDismissUponBackgroundingEvent>(
        subscriber_, [counter](PSObject&, const AlertDidDismissUponBackgroundingEvent&) { ++*counter; });
    return counter.get();
  }

  platform::storage::NotificationCenter center_;
  std::shared_ptr<PSObject> subscriber_ = std::make_shared<PSObject>();
  std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(AlertControllerUtilitiesTest, BackgroundingClosesOnlyAPresentedAlertThatIsNotAlreadyGoing) {
  auto alert = AlertController::make(std::nullopt, "Body", true, center_);
  int* events = countBackgroundingEvents(alert);

  // Not presented: nothing to close, nothing to announce.
  resignActive(center_);
  settle();
  EXPECT_EQ(*events, 0);

  present(alert);
  resignActive(center_);
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(*events, 1);

  // Already being dismissed (animated): the user's dismissal wins, no event.
  present(alert);
  root->dismiss(true);
  ASSERT_TRUE(alert->isBeingDismissed());
  resignActive(center_);
  settle();
  EXPECT_EQ(*events, 1);

  // Two notices in one turn close it once.
  present(alert);
  resignActive(center_);
  resignActive(center_);
  settle();
  EXPECT_EQ(*events, 2);
}

TEST_F(AlertControllerUtilitiesTest, ObservationEndsWithTheAlertAndOnlyFlaggedAlertsObserve) {
  const size_t before = center_.observerCount();
  auto plain = AlertController::make(std::nullopt, "Body", false, center_);
  EXPECT_EQ(center_.observerCount(), before);
  {
    auto flagged = AlertController::make(std::nullopt, "Body", true, center_);
    EXPECT_EQ(center_.observerCount(), before + 1);
  }
  EXPECT_EQ(center_.observerCount(), before);
  resignActive(center_);  // no alert left to reach
  settle();
}

TEST_F(AlertControllerUtilitiesTest, StylingTurnsScrimTapOffAndCutsActionTitlesAtTheTail) {
  auto alert = AlertController::create("Title", "Body");
  alert->addAction(AlertController::makeAction("A title much too long for any button of an alert"));
  alert->setDismissesOnBackgroundTap(true);
  alert->applyOrvandaKitStyle();
  EXPECT_FALSE(alert->dismissesOnBackgroundTap());
  EXPECT_TRUE(alert->usesNewerButtons());
  EXPECT_FALSE(alert->titlePinnedToTop());
  EXPECT_EQ(alert->titleAlignment(), platform::ui::TextAlignment::Natural);
  EXPECT_EQ(alert->newerButtonForAction(alert->actions()[0])->titleLabel()->lineBreakMode(),
            platform::ui::LineBreakMode::TruncateTail);
}

TEST_F(AlertControllerUtilitiesTest, ButtonsTakeTheBrandStyleOfTheirActionsEmphasis) {
  std::vector<std::pair<std::string, AlertActionEmphasis>> styled;
  orvandakit::setAlertButtonStyler([&](platform::ui::Button& b, AlertActionEmphasis e) {
    styled.emplace_back(b.title(platform::ui::ControlState::Normal).value_or(""), e);
  });
  auto alert = AlertController::create(std::nullopt, "Body");
  alert->addAction(AlertController::makeAction("Low"));
  alert->addAction(AlertController::makeAction("Medium", nullptr, AlertActionEmphasis::Medium));
  alert->addAction(AlertController::makeAction("High", nullptr, AlertActionEmphasis::High));
  alert->applyOrvandaKitStyle();
  EXPECT_THAT(styled, ::testing::ElementsAre(std::pair<std::string, AlertActionEmphasis>{"Low", AlertActionEmphasis::Low},
                                             std::pair<std::string, AlertActionEmphasis>{"Medium", AlertActionEmphasis::Medium},
                                             std::pair<std::string, AlertActionEmphasis>{"High", AlertActionEmphasis::High}));
}

class PreventingAlert : public AlertController {
 public:
  using AlertController::AlertController;
  bool respondsToShouldPreventAutomaticDismissal() const override { return true; }
  void setShouldPreventAutomaticDismissal(bool prevent) override { prevents = prevent; }
  bool prevents = false;
};

TEST_F(AlertControllerUtilitiesTest, OnlyHostVariantFiveAsksAnAlertThatAnswersToPreventAutomaticDismissal) {
  auto before = AlertController::make<PreventingAlert>(std::nullopt, "Body", false, center_);
  before->applyOrvandaKitStyle();
  EXPECT_FALSE(before->prevents);  // no configuration bound: not variant 5

  SRLRegistry::setSharedInstance(makeRegistry(true));
  auto responding = AlertController::make<PreventingAlert>(std::nullopt, "Body", false, center_);
  responding->applyOrvandaKitStyle();
  EXPECT_TRUE(responding->prevents);
  // The kit alert does not answer: styling still completes.
  auto kit = AlertController::create(std::nullopt, "Body");
  kit->applyOrvandaKitStyle();
  EXPECT_TRUE(kit->usesNewerButtons());
}

TEST_F(AlertControllerUtilitiesTest, InstrumentingNeedsAnActionOfThisAlert) {
  auto alert = AlertController::create(std::nullopt, "Body");
  auto own = AlertController::makeAction("Own");
  alert->addAction(own);
  alert->applyOrvandaKitStyle();
  auto other = AlertController::create(std::nullopt, "Other");
  auto foreign = AlertController::makeAction("Foreign");
  other->addAction(foreign);

  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->instrument(foreign, 42); }), 1);
  EXPECT_EQ(huv_clientVisualElement(*other->newerButtonForAction(foreign)), nullptr);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->instrument(nullptr, 42); }), 1);

  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->instrument(own, 42); }), 0);
  auto button = alert->newerButtonForAction(own);
  ASSERT_TRUE(huv_clientVisualElement(*button));
  EXPECT_EQ(huv_clientVisualElement(*button)->params()->visualElementID(), 42);
  EXPECT_TRUE(huv_automaticTapInteractionsEnabled(*button));
}

TEST_F(AlertControllerUtilitiesTest, SyntheticParentIsTheFirstInstrumentedViewOnTheWayUp) {
  auto alert = AlertController::create(std::nullopt, "Body");
  auto element = std::make_shared<HUVClientVisualElement>(HUVVisualElementParams::paramsWithVisualElementID(7));
  auto parentElement = std::make_shared<HUVClientVisualElement>(HUVVisualElementParams::paramsWithVisualElementID(1));
  auto ancestor = platform::ui::View::create();
  auto child = platform::ui::View::create();
  ancestor->addSubview(child);

  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->huv_attachClientVisualElement(element, child); }), 1);
  EXPECT_EQ(alert->huv_clientVisualElement(), nullptr);

  huv_setClientVisualElement(*ancestor, parentElement);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->huv_attachClientVisualElement(element, child); }), 0);
  EXPECT_EQ(alert->huv_clientVisualElement(), element);
  EXPECT_EQ(alert->huv_syntheticParent(), parentElement);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { alert->huv_attachClientVisualElement(element, nullptr); }), 1);
}

}  // namespace
}  // namespace alert_test
