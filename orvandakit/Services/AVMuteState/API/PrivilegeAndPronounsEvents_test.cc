// The contract of the audio-privilege and pronouns-setting events between
// their publishers and subscribers.

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/AudioVideo/AVPrivilegeEvents.h"
#include "orvandakit/Services/PronounsManager/PronounsManager.h"

namespace {

// Made only with their value.
static_assert(!std::is_default_constructible_v<AudioPrivilegeChangedEvent>);
static_assert(!std::is_default_constructible_v<VideoPrivilegeChangedEvent>);
static_assert(!std::is_default_constructible_v<ArePronounsOnValueChangedEvent>);
// Neither privilege event is a kind of the other.
static_assert(!std::is_base_of_v<AudioPrivilegeChangedEvent, VideoPrivilegeChangedEvent>);
static_assert(!std::is_base_of_v<VideoPrivilegeChangedEvent, AudioPrivilegeChangedEvent>);

TEST(PrivilegeAndPronounsEventsTest, SubscribersHearOnlyTheirOwnEventClassWithItsValue) {
  auto publisher = std::make_shared<PSObject>();
  auto subscriber = std::make_shared<PSObject>();
  std::vector<std::string> heard;
  publisher->addSubscriber<AudioPrivilegeChangedEvent>(subscriber, [&](PSObject&, const AudioPrivilegeChangedEvent& e) {
    heard.push_back(e.hasPrivilege() ? "audio on" : "audio off");
  });
  publisher->addSubscriber<ArePronounsOnValueChangedEvent>(
      subscriber, [&](PSObject&, const ArePronounsOnValueChangedEvent& e) {
        heard.push_back(e.arePronounsOn() ? "pronouns on" : "pronouns off");
      });
  publisher->publishEvent(std::make_shared<VideoPrivilegeChangedEvent>(false));
  publisher->publishEvent(std::make_shared<AudioPrivilegeChangedEvent>(false));
  publisher->publishEvent(std::make_shared<ArePronounsOnValueChangedEvent>(true));
  // Another publisher's events are not this subscription's.
  PSObject other;
  other.publishEvent(std::make_shared<AudioPrivilegeChangedEvent>(true));
  EXPECT_EQ(heard, (std::vector<std::string>{"audio off", "pronouns on"}));
}

TEST(PrivilegeAndPronounsEventsTest, FirstUsesRacingOnTwoThreadsGetTheOneEvent) {
  using Events = AVPrivilegeChangeNotificationReceivedEvent;
  Events::PrivilegeEventPtr seen[2];
  std::thread a([&] { seen[0] = Events::audioPrivilegeNotificationReceived(); });
  std::thread b([&] { seen[1] = Events::audioPrivilegeNotificationReceived(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(seen[0], Events::videoPrivilegeNotificationReceived());

  // A handler of the audio notice is not called for the video one, and one
  // whose owner has gone is dropped.
  int audioCalls = 0;
  auto owner = std::make_shared<int>(0);
  seen[0]->subscribe(owner, [&](const vantrel::Unit&) { ++audioCalls; });
  Events::videoPrivilegeNotificationReceived()->publish();
  EXPECT_EQ(audioCalls, 0);
  Events::audioPrivilegeNotificationReceived()->publish();
  EXPECT_EQ(audioCalls, 1);
  owner.reset();
  Events::audioPrivilegeNotificationReceived()->publish();
  EXPECT_EQ(audioCalls, 1);
}

}  // namespace
