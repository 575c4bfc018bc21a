#include <gtest/gtest.h>

#include "qem/Libraries/UI/QEMViewClientVisualElement.h"
#include "qem/Services/Navigation/QEMNavigationMetricsService.h"

using namespace qem_navmetrics_deps;

namespace {

class FakeAppStateManager : public QEMAppStateManager {
 public:
  int64_t applicationState() override { return 1; }
  void addListener(const std::shared_ptr<QEMAppStateListener>& listener) override { listeners.push_back(listener); }
  void removeListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void applicationWillFinishLaunchingWithOptions() override {}
  void applicationDidBecomeActive() override {
    for (auto& weak : listeners) {
      if (auto l = weak.lock()) l->appStateManagerAppDidBecomeActive(*this);
    }
  }
  bool applicationOpenedWithPendingAction() const override { return false; }
  void setApplicationOpenedWithPendingAction(bool) override {}
  std::vector<std::weak_ptr<QEMAppStateListener>> listeners;
};

class FakeInteractionService : public HUVInteractionService {
 public:
  void logInteraction(const std::shared_ptr<const HUVInteraction>& interaction,
                      const std::shared_ptr<HUVClientVisualElement>& element) override {
    logged.emplace_back(interaction, element);
  }
  std::vector<std::pair<std::shared_ptr<const HUVInteraction>, std::shared_ptr<HUVClientVisualElement>>> logged;
};

class FakeSemanticLogger : public HUVSemanticLogger {
 public:
  void logSemanticEventWithID(int64_t id, const std::vector<std::shared_ptr<const HUVClientInteractionMetadata>>& m) override {
    events.emplace_back(id, m);
  }
  std::vector<std::pair<int64_t, std::vector<std::shared_ptr<const HUVClientInteractionMetadata>>>> events;
};

class FakeDeps : public QEMNavigationMetricsServiceImplDeps {
 public:
  EUKAccountIDRef accountID() const override { return EUKTumoAccountID::accountIDWithTumoID("1"); }
  QEMInjector<QEMAppStateManager> appStateManagerInjector() const override { return [m = manager] { return m; }; }
  QEMInjector<HUVInteractionService> interactionServiceInjector() const override {
    return [s = interactions] { return s; };
  }
  QEMInjector<HUVSemanticLogger> semanticLoggerInjector() const override { return [l = logger] { return l; }; }
  std::shared_ptr<FakeAppStateManager> manager = std::make_shared<FakeAppStateManager>();
  std::shared_ptr<FakeInteractionService> interactions = std::make_shared<FakeInteractionService>();
  std::shared_ptr<FakeSemanticLogger> logger = std::make_shared<FakeSemanticLogger>();
};

class QEMNavigationMetricsTest : public ::testing::Test {
 protected:
  QEMNavigationMetricsTest() {
    huv_setClientVisualElement(*parent_, parentElement_);
    service_ = QEMNavigationMetricsServiceImpl::initWithNavigationMetricsServiceImplDeps(deps_);
    HUVSetSyntheticParentHandler([this](const auto& element, const auto& parent) { associations_.emplace_back(element, parent); });
  }
  ~QEMNavigationMetricsTest() override { HUVSetSyntheticParentHandler(nullptr); }

  static const KIZNavigationActionItem& tabItem(const HUVInteraction& interaction) {
    return *std::get<KIZMusKelVisualElementMetadata>(interaction.metadata().at(0)->value()).navigationActionItem;
  }

  std::shared_ptr<FakeDeps> deps_ = std::make_shared<FakeDeps>();
  std::shared_ptr<platform::ui::View> parent_ = platform::ui::View::create();
  std::shared_ptr<HUVClientVisualElement> parentElement_ =
      std::make_shared<HUVClientVisualElement>(HUVVisualElementParams::paramsWithVisualElementID(7));
  std::vector<std::pair<std::shared_ptr<HUVClientVisualElement>, std::shared_ptr<HUVClientVisualElement>>> associations_;
  std::shared_ptr<QEMNavigationMetricsServiceImpl> service_;
};

TEST_F(QEMNavigationMetricsTest, TabActionLogsOncePerActivationWithTheCounters) {
  service_->incrementTapCount();
  service_->incrementTapCount();
  service_->incrementScrollDelta(40);
  service_->incrementScrollDelta(-10);
  service_->logVoskTabAction(123.9, parent_);
  service_->logVoskTabAction(50, parent_);
  ASSERT_EQ(deps_->interactions->logged.size(), 1u);
  const auto& [interaction, element] = deps_->interactions->logged[0];
  EXPECT_EQ(interaction->userAction(), 4);
  EXPECT_EQ(element->params()->visualElementID(), 18);
  EXPECT_EQ(interaction->metadata()[0]->extensionDescriptor(), kMuskelInteractionMetadata);
  const auto& item = tabItem(*interaction);
  EXPECT_EQ(item.sectionHeight, 123);
  EXPECT_EQ(item.numClicks, 2);
  EXPECT_EQ(item.amountScrolledPixels, 30);
  EXPECT_EQ(item.startingView, 18);
  EXPECT_EQ(item.destinationView, 18);
  ASSERT_EQ(associations_.size(), 1u);
  EXPECT_EQ(associations_[0].second, parentElement_);

  // A new activation starts fresh.
  deps_->manager->applicationDidBecomeActive();
  EXPECT_FALSE(service_->hasLoggedFirstAction());
  EXPECT_EQ(service_->numberOfTaps(), 0);
  service_->logVoskTabAction(10, parent_);
  ASSERT_EQ(deps_->interactions->logged.size(), 2u);
  EXPECT_EQ(tabItem(*deps_->interactions->logged[1].first).numClicks, 0);
}

TEST_F(QEMNavigationMetricsTest, ParentWithoutAnElementStillUsesUpTheActivation) {
  service_->logVoskTabAction(10, platform::ui::View::create());
  EXPECT_TRUE(service_->hasLoggedFirstAction());
  service_->logVoskTabAction(10, parent_);
  service_->logChatReadActionWithSectionHeight(10, false, false);
  EXPECT_TRUE(deps_->interactions->logged.empty());
  EXPECT_TRUE(deps_->logger->events.empty());
}

TEST_F(QEMNavigationMetricsTest, ChatReadActionCarriesActionAndSectionTypes) {
  struct Case {
    bool isRoom, hasBadge;
    int32_t actionType, sectionType;
  } cases[] = {{true, true, 1, 2}, {false, false, 2, 1}};
  for (const auto& c : cases) {
    deps_->manager->applicationDidBecomeActive();
    service_->logChatReadActionWithSectionHeight(-7.8, c.isRoom, c.hasBadge);
    const auto& [id, metadata] = deps_->logger->events.back();
    EXPECT_EQ(id, 113211);
    const auto& item = *std::get<RUQVProtoSolvaricVisualElementMetadata>(metadata.at(0)->value()).navigationActionItem;
    EXPECT_EQ(item.navigationAction->actionType, c.actionType);
    EXPECT_EQ(item.navigationAction->sectionType, c.sectionType);
    EXPECT_EQ(item.sectionHeight, -7);
  }
}

TEST_F(QEMNavigationMetricsTest, ScrollDeltaWrapsAsUnsignedArithmetic) {
  service_->incrementScrollDelta(-1);
  EXPECT_DOUBLE_EQ(service_->scrollDelta(), 18446744073709551615.0);
  service_->incrementScrollDelta(3);
  EXPECT_DOUBLE_EQ(service_->scrollDelta(), 2.0);
  service_->setHasLoggedFirstAction();
  EXPECT_TRUE(service_->hasLoggedFirstAction());
}

}  // namespace
