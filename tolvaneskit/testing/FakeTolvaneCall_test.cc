#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

using platform::dispatch::MainRunLoop;

class BOJCallEventsTestSubscriber : public PSObject {
 public:
  std::vector<std::string> received;
};

// The mute events reach subscribers of their common base and of the call
// event base, and carry the publishing call.
TEST(BOJTolvaneCallEventsTest, SubclassesReachBaseSubscribersWithTheirCall) {
  MainRunLoop::markMainThread();
  auto call = FakeTolvaneCall::make();
  auto mute = std::make_shared<BOJCallEventsTestSubscriber>();
  auto all = std::make_shared<BOJCallEventsTestSubscriber>();
  BOJTolvaneCalling* seen = nullptr;
  call->addSubscriber<BOJTolvaneCallMuteStateChangeEvent>(
      mute, [&seen](auto& s, const BOJTolvaneCallMuteStateChangeEvent& e) {
        seen = e.call().get();
        s.received.push_back(std::string(e.eventClass().name) + ":" + e.targetParticipantID() +
                             (e.isMuted() ? ":muted" : ""));
      });
  call->addSubscriber<BOJTolvaneCallEvent>(
      all, [](auto& s, const BOJTolvaneCallEvent& e) { s.received.push_back(e.eventClass().name); });

  call->publish<BOJTolvaneCallAudioMuteStateChangedEvent>("p1", true);
  call->publish<BOJTolvaneCallVideoMuteStateChangedEvent>("p2", false);
  call->publish<BOJTolvaneCallLeftEvent>(3, 302, 0.0);
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(mute->received, (std::vector<std::string>{"BOJTolvaneCallAudioMuteStateChangedEvent:p1:muted",
                                                      "BOJTolvaneCallVideoMuteStateChangedEvent:p2"}));
  EXPECT_EQ(all->received.size(), 3u);
  EXPECT_EQ(seen, static_cast<BOJTolvaneCalling*>(call.get()));
}

}  // namespace
