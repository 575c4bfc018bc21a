#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationTexts.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantsManagerFakes.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

using namespace participants_manager_testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace v1 = zintra::rtc::meetings::v1;

class RecordingSnackbars final : public hand_raise_notification_deps::Snackbars {
 public:
  std::vector<hand_raise_notification_deps::Snackbar> shown;
  void show(hand_raise_notification_deps::Snackbar snackbar) override { shown.push_back(std::move(snackbar)); }
};

class FakeSurroundings final : public hand_raise_notification_deps::Surroundings {
 public:
  bool onTheGo = false;
  bool polish = false;
  int sounds = 0;
  bool isOnTheGoVisible() const override { return onTheGo; }
  void playHandRaiseSound() override { ++sounds; }
  bool isHandRaisePolishEnabled() const override { return polish; }
  bool arePronounsMilestone1Enabled() const override { return true; }
};

class Delegate final : public HandRaiseNotificationManagerDelegate {
 public:
  bool showing = false;
  int selected = 0;
  void didSelectShowHandRaises(HandRaiseNotificationManager&) override { ++selected; }
  bool isShowingHandRaises(HandRaiseNotificationManager&) override { return showing; }
};

class HandRaiseNotificationTest : public ::testing::Test {
 protected:
  HandRaiseNotificationTest() {
    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
  }

  // The local device, Amy, Ben, Cy, then |extra| unnamed devices.
  void start(int extra = 0) {
    meeting->local = device("me", "Me");
    meeting->joined = {meeting->local, device("amy", "Amy"), device("ben", "Ben"), device("cy", "Cy")};
    for (int i = 0; i < extra; ++i) meeting->joined.push_back(device("x" + std::to_string(i)));
    ParticipantsManagerImpl::Dependencies d;
    d.meeting = meeting;
    d.avMuteState = std::make_shared<FakeAVMuteState>();
    d.permissionManager = std::make_shared<FakePermissions>();
    d.experiments = std::make_shared<FakeFlags>();
    d.callExperiments = std::make_shared<FakeCallExperiments>();
    d.meetingSpaceMonitor = std::make_shared<FakeSpaceMonitor>();
    d.registry = registry_;
    participants = ParticipantsManagerImpl::create(std::move(d));
    manager = HandRaiseNotificationManagerImpl::create(participants, snackbars, surroundings);
    manager->setDelegate(delegate);
  }
  void hand(const std::string& id, bool up) {
    auto record = std::make_shared<v1::HandRaise>();
    record->set_meeting_device_id(id);
    std::vector<WDFResourceRef> resources{record};
    if (up) {
      meeting->handRaises[id] = 1;
      meeting->hands->publishEvent(std::make_shared<WDFCollectionResourcesAddedEvent>(resources));
    } else {
      meeting->handRaises.erase(id);
      meeting->hands->publishEvent(std::make_shared<WDFCollectionResourcesDeletedEvent>(resources));
    }
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& s : snackbars->shown) out.push_back(s.message + (s.action ? " [Show]" : ""));
    return out;
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<FakeMeeting> meeting = std::make_shared<FakeMeeting>();
  std::shared_ptr<RecordingSnackbars> snackbars = std::make_shared<RecordingSnackbars>();
  std::shared_ptr<FakeSurroundings> surroundings = std::make_shared<FakeSurroundings>();
  std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
  std::shared_ptr<ParticipantsManagerImpl> participants;
  std::shared_ptr<HandRaiseNotificationManagerImpl> manager;
};

TEST_F(HandRaiseNotificationTest, SmallCallBatchesTwoRaisesIntoOneNotice) {
  start();
  hand("amy", true);
  hand("ben", true);
  hand("me", true);
  advance(200ms);
  EXPECT_THAT(messages(), IsEmpty());
  advance(50ms);
  EXPECT_THAT(messages(), ElementsAre("Amy and Ben raised their hands"));
  EXPECT_EQ(snackbars->shown[0].duration, 4);
  EXPECT_EQ(surroundings->sounds, 1);
  // A raise during the next window waits for its end.
  hand("cy", true);
  EXPECT_EQ(snackbars->shown.size(), 1u);
  advance(250ms);
  EXPECT_THAT(messages(), ElementsAre("Amy and Ben raised their hands", "Cy raised their hand"));
}

TEST_F(HandRaiseNotificationTest, MediumCallOffersShowUnlessTheDetailsAreOpen) {
  for (bool showing : {false, true}) {
    snackbars->shown.clear();
    delegate->showing = showing;
    meeting->handRaises.clear();
    start(8);
    for (const char* id : {"amy", "ben", "cy"}) hand(id, true);
    advance(2900ms);
    EXPECT_THAT(snackbars->shown, IsEmpty());
    advance(100ms);
    ASSERT_EQ(snackbars->shown.size(), 1u);
    EXPECT_EQ(snackbars->shown[0].message, "Amy and 2 more raised their hands");
    EXPECT_EQ(snackbars->shown[0].action.has_value(), !showing);
    if (!showing) {
      snackbars->shown[0].action->handler();
      EXPECT_EQ(delegate->selected, 1);
    }
  }
}

TEST_F(HandRaiseNotificationTest, HandsThatWentDownOrLeftAreDropped) {
  start();
  hand("amy", true);
  hand("amy", false);
  hand("ben", true);
  hand("ben", false);
  hand("ben", true);
  hand("cy", true);
  meeting->devices->publishEvent(std::make_shared<WDFDevicesLeftEvent>(
      std::vector<WDFResourceRef>{device("cy", "", Device::LEFT)}));
  advance(250ms);
  EXPECT_THAT(messages(), ElementsAre("Ben raised their hand"));
  // Back to idle after an empty window: the next raise opens a fresh one.
  advance(250ms);
  hand("amy", true);
  advance(250ms);
  EXPECT_THAT(messages(), ElementsAre("Ben raised their hand", "Amy raised their hand"));
}

TEST_F(HandRaiseNotificationTest, PolishedTextsCountEveryRaisedHand) {
  surroundings->polish = true;
  struct Case {
    std::vector<std::string> alreadyUp;
    std::vector<std::string> raising;
    std::string expected;
  };
  const Case cases[] = {
      {{"ben", "cy"}, {"amy"}, "Amy and 2 more have raised their hands"},
      {{}, {"amy", "ben"}, "Amy and Ben raised their hands"},
      {{}, {"amy"}, "Amy raised their hand"},
  };
  for (const Case& c : cases) {
    snackbars->shown.clear();
    meeting->handRaises.clear();
    start();
    for (const auto& id : c.alreadyUp) hand(id, true);
    advance(250ms);
    snackbars->shown.clear();
    advance(250ms);
    for (const auto& id : c.raising) hand(id, true);
    advance(250ms);
    ASSERT_EQ(snackbars->shown.size(), 1u) << c.expected;
    EXPECT_EQ(snackbars->shown[0].message, c.expected);
    EXPECT_EQ(snackbars->shown[0].visualElementID, 147374);
    EXPECT_EQ(snackbars->shown[0].duration, 6);
  }
}

TEST_F(HandRaiseNotificationTest, HostLoweringTheLocalHandIsToldEvenOnTheGo) {
  surroundings->onTheGo = true;
  start();
  hand("me", true);
  hand("me", false);
  ASSERT_EQ(snackbars->shown.size(), 1u);
  EXPECT_EQ(snackbars->shown[0].message, "The host has lowered your hand");
  EXPECT_EQ(surroundings->sounds, 0);
}

TEST(HandRaiseNotificationTextsTest, NamesAreOnlyArguments) {
  using hand_raise_notification_texts::formatPositional;
  EXPECT_EQ(formatPositional("%1$@ and %2$@ raised their hands", {"50% {0} %2$@", "Bo"}),
            "50% {0} %2$@ and Bo raised their hands");
  EXPECT_EQ(formatPositional("%1$@ and %2$d more", {"'Amy'", "3"}), "'Amy' and 3 more");
  EXPECT_EQ(hand_raise_notification_texts::pluralText("k", "{0, plural, =1{{1} and {0} more} other{{1} and {0} more}}",
                                                      1, "{0} 'x'"),
            "{0} 'x' and 1 more");
}

}  // namespace
