#include "app/Application/Join/QEMPreJoinStandIn.h"

#include <gtest/gtest.h>

#include "app/Application/Join/QEMJoinTestSupport.h"

namespace {

using join_testing::FakeContexts;

class RecordingMonitor : public OngoingCallMonitor {
 public:
  CallContextRef ongoingCallContext() const override { return nullptr; }
  CallContextRef greenroomCallContext() const override { return nullptr; }
  VideoCallViewControllerRef ongoingCallViewController() const override { return nullptr; }
  CallContextChange& ongoingCallDidChange() override { return change; }
  CallContextChange& greenroomCallDidChange() override { return change; }
  std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState() override { return nullptr; }
  void setGreenroomCallContext(const CallContextRef&) override {}
  void videoCallWillStart(const CallContextRef& call, const VideoCallViewControllerRef& screen) override {
    EXPECT_TRUE(screen);
    started.push_back(call);
    screens.push_back(screen);  // held weakly, as the real monitor does
  }
  void presentCallViewController(std::function<void()>) override {}
  bool isOngoingCall(const ConferenceIdentifier&, const EUKAccountIDRef&) override { return false; }

  CallContextChange change;
  std::vector<CallContextRef> started;
  std::vector<std::weak_ptr<VideoCallViewController>> screens;
};

class QEMPreJoinStandInTest : public ::testing::Test {
 protected:
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  std::shared_ptr<FakeContexts> contexts = std::make_shared<FakeContexts>(account);
  std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>();
  std::vector<std::string> storedNames;
};

TEST_F(QEMPreJoinStandInTest, GuestStoresItsNameCreatesItsDeviceThenJoinsOnce) {
  auto standIn = QEMPreJoinStandIn::make(
      contexts, monitor,
      QEMPreJoinStandIn::Guest{"Ada", [this](const std::string& name) { storedNames.push_back(name); }});
  auto call = contexts->announce();

  call->publishEvent(std::make_shared<CallJoinedEvent>(CallContextStatus::joiningHidden));
  EXPECT_TRUE(contexts->deviceRequests.empty());  // not the pre-join stage yet

  call->publishEvent(std::make_shared<GuestCallReadyToFullyJoinEvent>(CallContextStatus::lobby));
  call->publishEvent(std::make_shared<CallJoinedEvent>(CallContextStatus::lobby));  // a repeat of the stage
  EXPECT_EQ(storedNames, std::vector<std::string>{"Ada"});
  ASSERT_EQ(contexts->deviceRequests.size(), 1u);
  EXPECT_TRUE(contexts->joined.empty());  // only once the device exists

  contexts->pendingDeviceCompletions[0]();
  ASSERT_EQ(contexts->joined.size(), 1u);
  EXPECT_EQ(contexts->joined[0], call->callID());
  EXPECT_EQ(monitor->started, std::vector<CallContextRef>{call});
  // The call's in-call screen lives until the call is left, so the call can
  // become the ongoing one when it joins.
  ASSERT_EQ(monitor->screens.size(), 1u);
  EXPECT_FALSE(monitor->screens[0].expired());
  call->publishEvent(join_testing::leftEvent(27, true));
  EXPECT_TRUE(monitor->screens[0].expired());
}

TEST_F(QEMPreJoinStandInTest, SignedInAccountJoinsAtOnceAndALeavingCallIsNotJoined) {
  auto standIn = QEMPreJoinStandIn::make(contexts, monitor, std::nullopt);
  auto call = contexts->announce();
  call->publishEvent(std::make_shared<CallJoinedEvent>(CallContextStatus::hidden));
  EXPECT_TRUE(contexts->deviceRequests.empty());
  EXPECT_EQ(contexts->joined.size(), 1u);

  auto guestStandIn = QEMPreJoinStandIn::make(contexts, monitor, QEMPreJoinStandIn::Guest{"Ada", nullptr});
  auto leaving = contexts->announce();
  leaving->publishEvent(std::make_shared<CallJoinedEvent>(CallContextStatus::lobby));
  leaving->setStatus(CallContextStatus::leaving);
  for (auto& completion : contexts->pendingDeviceCompletions) completion();
  EXPECT_EQ(contexts->joined.size(), 2u);  // the first stand-in's join of |leaving| only: it is signed in
}

}  // namespace
