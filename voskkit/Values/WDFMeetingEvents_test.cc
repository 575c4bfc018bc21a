#include <gtest/gtest.h>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using platform::dispatch::MainRunLoop;

class WDFMeetingEventsTestSubscriber : public PSObject {
 public:
  std::vector<std::string> received;
};

TEST(WDFMeetingEventsTest, BaseClassSubscribersGetTheSubclasses) {
  MainRunLoop::markMainThread();
  PSObject meeting;
  auto joinedBase = std::make_shared<WDFMeetingEventsTestSubscriber>();
  auto any = std::make_shared<WDFMeetingEventsTestSubscriber>();
  meeting.addSubscriber<WDFMeetingJoinedBaseEvent>(joinedBase, [](auto& s, const WDFMeetingJoinedBaseEvent& e) {
    s.received.push_back(e.eventClass().name + std::string(e.spaceInfo() ? "+space" : ""));
  });
  meeting.addSubscriber<WDFMeetingEvent>(any, [](auto& s, const WDFMeetingEvent& e) {
    s.received.push_back(e.eventClass().name);
  });

  auto space = std::make_shared<const WDFMeetingSpaceInfo>(
      "spaces/1", "abc", "https://m/abc", std::make_shared<const WDFPhoneAccessInfo>("+1 555", "1234"));
  meeting.publishEvent(std::make_shared<const WDFMeetingJoinedGreenroomEvent>(space));
  meeting.publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));  // a livestream
  meeting.publishEvent(std::make_shared<const WDFMeetingKnockingStoppedEvent>(true));
  meeting.publishEvent(std::make_shared<const WDFMeetingLeftEvent>(27, 0.0));
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(joinedBase->received,
            (std::vector<std::string>{"WDFMeetingJoinedGreenroomEvent+space", "WDFMeetingJoinedEvent"}));
  EXPECT_EQ(any->received,
            (std::vector<std::string>{"WDFMeetingJoinedGreenroomEvent", "WDFMeetingJoinedEvent",
                                      "WDFMeetingKnockingStoppedEvent", "WDFMeetingLeftEvent"}));
}

}  // namespace
