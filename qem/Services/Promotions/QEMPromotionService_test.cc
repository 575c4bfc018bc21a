#include "qem/Services/Promotions/QEMPromotionServiceImpl.h"

#include <gtest/gtest.h>

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/Promotions/QEMPromotion.h"
#include "qem/Services/Promotions/QEMPromotionPermissions.h"
#include "qem/Services/Promotions/QEMPromotionsBindings.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;

class PromotionA : public QEMPromotionIDKind<PromotionA> {
 public:
  static constexpr const char* kClassName = "PromotionA";
  std::optional<double> durationNumber() const override { return 60; }
};
class PromotionB : public QEMPromotionIDKind<PromotionB> {
 public:
  static constexpr const char* kClassName = "PromotionB";
};
// A kind of B: equal to B from B's side only.
class PromotionBPlus : public QEMPromotionIDKind<PromotionBPlus, PromotionB> {
 public:
  static constexpr const char* kClassName = "PromotionBPlus";
};
class UnregisteredPromotion : public QEMPromotionIDKind<UnregisteredPromotion> {
 public:
  static constexpr const char* kClassName = "UnregisteredPromotion";
};

class PromotionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QEMPromotionID::registerKind("PromotionA", [] { return std::make_shared<PromotionA>(); });
    QEMPromotionID::registerKind("PromotionB", [] { return std::make_shared<PromotionB>(); });
    defaults_ = platform::storage::UserDefaults::atPath(home_.path() / "defaults.json");
  }

  std::shared_ptr<QEMPromotionServiceImpl> makeService() {
    auto service = QEMPromotionServiceImpl::initWithAccountID(account_, defaults_);
    channel_ = PHSBlockChannel::create(
        [this](const PHSMessage& message) {
          auto id = std::any_cast<QEMPromotionIDRef>(message);
          received_.push_back(id ? id->className() : "nil");
        },
        nullptr);
    service->subscribeToCurrentPromotionIDUpdates(channel_);
    return service;
  }

  platform::storage::ScopedTemporaryHome home_;
  platform::dispatch::ScopedManualClock clock_;
  platform::storage::UserDefaults::Ptr defaults_;
  EUKAccountIDRef account_ = EUKTumoAccountID::accountIDWithTumoID("42");
  std::shared_ptr<PHSBlockChannel> channel_;
  std::vector<std::string> received_;
};

TEST_F(PromotionServiceTest, QueueOrderBroadcastsAndDuplicates) {
  auto service = makeService();
  service->addPromotionID(std::make_shared<PromotionA>());
  service->addPromotionID(std::make_shared<PromotionB>());
  EXPECT_EQ(received_, std::vector<std::string>{"PromotionA"});
  auto saved = defaults_->dataForKey("QEMPromotionQueue-42");
  ASSERT_TRUE(saved);
  // Adding a queued kind again changes and saves nothing.
  defaults_->removeObjectForKey("QEMPromotionQueue-42");
  service->addPromotionID(std::make_shared<PromotionA>());
  EXPECT_FALSE(defaults_->dataForKey("QEMPromotionQueue-42"));
  EXPECT_EQ(received_.size(), 1u);

  service->removePromotionID(std::make_shared<PromotionA>());
  EXPECT_EQ(received_, (std::vector<std::string>{"PromotionA", "PromotionB"}));
  EXPECT_FALSE(service->expirationDate());
  service->removePromotionID(std::make_shared<PromotionB>());
  EXPECT_EQ(received_.back(), "nil");
  EXPECT_EQ(service->currentPromotionID(), nullptr);
}

TEST_F(PromotionServiceTest, CurrentPromotionExpiresAndTheNextTakesOver) {
  auto service = makeService();
  const auto start = platform::dispatch::clock().wallNow();
  service->addPromotionID(std::make_shared<PromotionA>());
  service->addPromotionID(std::make_shared<PromotionB>());
  ASSERT_TRUE(service->expirationDate());
  EXPECT_EQ(*service->expirationDate() - start, std::chrono::seconds(60));
  clock_->advance(59s);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(service->containsPromotionID(std::make_shared<PromotionA>()));
  clock_->advance(1s);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(service->containsPromotionID(std::make_shared<PromotionA>()));
  EXPECT_EQ(received_, (std::vector<std::string>{"PromotionA", "PromotionB"}));
  // B has no duration of its own.
  EXPECT_FALSE(service->expirationDate());
  EXPECT_EQ(clock_->pendingTimers(), 0u);
}

TEST_F(PromotionServiceTest, RestoredQueueKeepsItsDateAndAnExpiredHeadGoesOnTheFirstTurn) {
  {
    auto first = makeService();
    first->addPromotionID(std::make_shared<PromotionA>());
    first->addPromotionID(std::make_shared<PromotionB>());
  }
  MainRunLoop::runUntilIdle();
  clock_->advance(120s);
  auto restored = makeService();
  EXPECT_TRUE(restored->containsPromotionID(std::make_shared<PromotionA>()));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(restored->containsPromotionID(std::make_shared<PromotionA>()));
  EXPECT_TRUE(QEMPromotionIDsEqual(restored->currentPromotionID(), std::make_shared<PromotionB>()));
}

TEST_F(PromotionServiceTest, UnreadableStoredDataIsRemoved) {
  struct Case {
    std::string data;
    const char* line;
    uint64_t level;
    bool keyRemoved;
  };
  const Case cases[] = {
      {"not json", "Failure unarchiving promotion schedule. Error: ", EUKLogLevelError, true},
      // Past the reader's nesting limit.
      {std::string(5000, '['), "Failure unarchiving promotion schedule. Error: ", EUKLogLevelError, true},
      // A date whose nanoseconds do not fit the clock.
      {R"({"$class":"QEMPromotionSchedule","expirationDate":1e10,"promotionIDsMutableOrderedSet":)"
       R"({"$class":"NSMutableOrderedSet","NS.objects":[{"$class":"PromotionA"}]}})",
       "Failure unarchiving promotion schedule. Error: ", EUKLogLevelError, true},
      {R"({"$class":"Other"})", "Failure unarchiving promotion schedule. Error: ", EUKLogLevelError, true},
      {R"({"$class":"QEMPromotionSchedule","promotionIDsMutableOrderedSet":[]})", "Error decoding NSMutableOrderedSet",
       EUKLogLevelFault, false},
      {R"({"$class":"QEMPromotionSchedule","promotionIDsMutableOrderedSet":{"$class":"NSMutableOrderedSet",)"
       R"("NS.objects":[{"$class":"PromotionA"},{"$class":"Evil"}]}})",
       "Error decoding Evil", EUKLogLevelFault, false},
  };
  for (const Case& c : cases) {
    defaults_->setData("QEMPromotionQueue-42", platform::storage::Data(c.data.begin(), c.data.end()));
    QEMLogCapture logs;
    auto service = makeService();
    EXPECT_EQ(logs.count(c.line, c.level), 1u) << c.data;
    EXPECT_EQ(service->currentPromotionID(), nullptr) << c.data;
    EXPECT_EQ(defaults_->dataForKey("QEMPromotionQueue-42").has_value(), !c.keyRemoved) << c.data;
  }
}

TEST_F(PromotionServiceTest, UnarchivableKindIsLoggedAndNothingIsStored) {
  auto service = makeService();
  QEMLogCapture logs;
  service->addPromotionID(std::make_shared<UnregisteredPromotion>());
  EXPECT_EQ(logs.count("Failure archiving promotion queue. Error: ", EUKLogLevelError), 1u);
  EXPECT_FALSE(defaults_->dataForKey("QEMPromotionQueue-42"));
  EXPECT_NE(service->currentPromotionID(), nullptr);
}

TEST_F(PromotionServiceTest, FakeVariantIsBoundPerAccountAndNeverTouchesDefaults) {
  auto registry = SRLRegistry::create();
  SRLBindingsModuleBuilder builder;
  QEMAddPromotionsBindings(builder);
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  auto service = SRLService<QEMPromotionService>(account_);
  ASSERT_TRUE(service);
  EXPECT_EQ(service, std::static_pointer_cast<QEMPromotionService>(
                         std::dynamic_pointer_cast<QEMPromotionServiceFakeImpl>(SRLService<QEMPromotionServiceFake>(account_))));
  service->addPromotionID(std::make_shared<PromotionA>());
  EXPECT_TRUE(platform::storage::UserDefaults::standard()->allKeys().empty());
  SRLRegistry::setSharedInstance(previous);
}

TEST(QEMPromotionIDTest, EqualityFollowsTheReceiversKind) {
  PromotionB b;
  PromotionBPlus plus;
  PromotionA a;
  EXPECT_TRUE(b.isEqual(plus));
  EXPECT_FALSE(plus.isEqual(b));
  EXPECT_FALSE(a.isEqual(b));
  EXPECT_EQ(PromotionB().hash(), b.hash());
}

TEST(QEMPromotionTest, ContentChecksAndBasePromotion) {
  QEMLogCapture logs;
  QEMPromotion promotion(nullptr, "", nullptr, std::nullopt, std::nullopt, {});
  EXPECT_EQ(promotion.title(), "");
  ASSERT_EQ(promotion.actions().size(), 1u);
  EXPECT_EQ(promotion.actions()[0]->title(), "Dismiss");
  EXPECT_EQ(logs.count("Title cannot be empty!", EUKLogLevelFault), 1u);
  EXPECT_EQ(logs.count("Actions cannot be empty!", EUKLogLevelFault), 1u);

  auto base = std::make_shared<QEMPromotionID>();
  auto placeholder = base->createPromotion();
  EXPECT_EQ(placeholder->title(), "Promotion");
  EXPECT_EQ(placeholder->promotionID(), base);
  EXPECT_EQ(logs.count("You must override createPromotion in a subclass", EUKLogLevelFault), 1u);
}

class RecordingPermissions : public QEMCameraPermissionService, public QEMMicrophonePermissionService {
 public:
  void requestCameraPermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) override {
    requests.push_back(prompt->identifier());
  }
  void requestMicrophonePermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) override {
    requests.push_back(prompt->identifier());
  }
  static inline std::vector<std::string> requests;
};

}  // namespace

SRL_IMPLEMENTATION(RecordingPermissions, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMCameraPermissionService,
                   QEMMicrophonePermissionService) {
  return std::make_shared<RecordingPermissions>();
}

namespace {

TEST(QEMPromotionActionTest, PermissionBitsRequestInOrderThroughBoundServices) {
  auto registry = SRLRegistry::create();
  SRLBindingsModuleBuilder builder;
  builder.bind<QEMCameraPermissionService, RecordingPermissions>();
  builder.bind<QEMMicrophonePermissionService, RecordingPermissions>();
  builder.declareUnbound<QEMContactsPermissionService>();
  builder.declareUnbound<QEMPhotosPermissionService>();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  RecordingPermissions::requests.clear();
  QEMPromotionAction::requestPermissions(5, "Allow")->execute();
  EXPECT_EQ(RecordingPermissions::requests,
            (std::vector<std::string>{"QEMPromotionCameraPermissions", "QEMPromotionMicPermissions"}));
  // Contacts and photos are not bound: skipped.
  QEMPromotionAction::requestPermissions(15, "Allow")->execute();
  EXPECT_EQ(RecordingPermissions::requests.size(), 4u);
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
