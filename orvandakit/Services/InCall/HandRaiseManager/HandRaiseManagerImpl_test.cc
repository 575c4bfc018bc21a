#include "orvandakit/Services/InCall/HandRaiseManager/HandRaiseManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantsManagerFakes.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Accessibility.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

using namespace participants_manager_testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingSnackbars final : public QEMSnackbarManager {
 public:
  std::vector<std::string> shown;
  void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate>) override {}
  void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>&) override {}
  std::shared_ptr<QEMSnackbar> showSnackbar(const std::string& message, int64_t category,
                                            std::optional<QEMSnackbarAction>) override {
    shown.push_back(std::to_string(category) + " " + message);
    return nullptr;
  }
};

class HandRaiseManagerTest : public ::testing::Test {
 protected:
  HandRaiseManagerTest() {
    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
    observer_ = platform::ui::AccessibilityNotifications::addObserver([this](const platform::ui::AccessibilityNotice& n) {
      if (n.notification == platform::ui::AccessibilityNotification::Announcement) {
        announcements.push_back(n.text.value_or(""));
      }
    });
  }
  ~HandRaiseManagerTest() override { platform::ui::AccessibilityNotifications::removeObserver(observer_); }

  void start(bool withLocal) {
    meeting->local = device("me");
    if (withLocal) meeting->joined = {meeting->local};
    ParticipantsManagerImpl::Dependencies d;
    d.meeting = meeting;
    d.avMuteState = std::make_shared<FakeAVMuteState>();
    d.permissionManager = std::make_shared<FakePermissions>();
    d.experiments = std::make_shared<FakeFlags>();
    d.callExperiments = std::make_shared<FakeCallExperiments>();
    d.meetingSpaceMonitor = std::make_shared<FakeSpaceMonitor>();
    d.registry = registry_;
    participants = ParticipantsManagerImpl::create(std::move(d));
    manager = HandRaiseManagerImpl::create(participants, snackbars);
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void handRecordAdded(const std::string& id) {
    meeting->handRaises[id] = 1;
    auto record = std::make_shared<zintra::rtc::meetings::v1::HandRaise>();
    record->set_meeting_device_id(id);
    meeting->hands->publishEvent(
        std::make_shared<WDFCollectionResourcesAddedEvent>(std::vector<WDFResourceRef>{record}));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<SRLRegistry> registry_;
  int observer_ = 0;
  std::vector<std::string> announcements;
  std::shared_ptr<FakeMeeting> meeting = std::make_shared<FakeMeeting>();
  std::shared_ptr<RecordingSnackbars> snackbars = std::make_shared<RecordingSnackbars>();
  std::shared_ptr<ParticipantsManagerImpl> participants;
  std::shared_ptr<HandRaiseManagerImpl> manager;
};

TEST_F(HandRaiseManagerTest, RaisingAnnouncesAfterTheDelayAndTheStateFollowsTheRecord) {
  start(true);
  manager->toggleHandRaise();
  ASSERT_EQ(meeting->requests.size(), 1u);
  EXPECT_EQ(meeting->requests.front().name, "raise");
  meeting->settle(true);
  EXPECT_FALSE(manager->isHandRaisedState()->currentValue()) << "the request alone changes nothing";
  advance(300ms);
  EXPECT_THAT(announcements, IsEmpty());
  advance(100ms);
  EXPECT_THAT(announcements, ElementsAre("You raised your hand"));
  handRecordAdded("me");
  EXPECT_TRUE(manager->isHandRaisedState()->currentValue());
  EXPECT_TRUE(manager->isLocalHandRaised());
  // Raising a raised hand asks nothing.
  manager->setLocalHandRaised(true);
  EXPECT_TRUE(meeting->requests.empty());
}

TEST_F(HandRaiseManagerTest, FailuresShowAnErrorSnackbar) {
  struct Case {
    bool withLocal;
    bool raisedBefore;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {false, false, {"2 Couldn't raise your hand for you. Try again."}},
      {true, false, {}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    snackbars->shown.clear();
    meeting->requests.clear();
    meeting->handRaises.clear();
    start(c.withLocal);
    if (c.raisedBefore) handRecordAdded("me");
    manager->toggleHandRaise();
    platform::dispatch::MainRunLoop::runUntilIdle();
    auto expected = c.shown;
    if (!meeting->requests.empty()) {
      meeting->settle(false);
      expected.push_back(c.raisedBefore ? "2 Couldn't lower your hand for you. Try again."
                                        : "2 Couldn't raise your hand for you. Try again.");
    }
    EXPECT_EQ(snackbars->shown, expected) << c.withLocal << c.raisedBefore;
    EXPECT_THAT(announcements, IsEmpty());
  }
}

TEST_F(HandRaiseManagerTest, AnAnswerAfterTheManagerIsGoneShowsNothing) {
  start(true);
  manager->toggleHandRaise();
  manager.reset();
  meeting->settle(false);
  EXPECT_THAT(snackbars->shown, IsEmpty());
}

}  // namespace
