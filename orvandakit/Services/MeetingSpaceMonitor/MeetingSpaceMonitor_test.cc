#include <gtest/gtest.h>

#include <thread>

#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitorImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

using platform::dispatch::MainRunLoop;
using FEKMeetingSpace = zintra::rtc::meetings::v1::MeetingSpace;

std::shared_ptr<const FEKMeetingSpace> spaceMessage(const std::string& code, const std::string& phone = "") {
  auto message = std::make_shared<FEKMeetingSpace>();
  message->set_meeting_code(code);
  if (!phone.empty()) {
    auto* access = message->add_phone_access();
    access->set_phone_number(phone);
    access->set_pin("123456");
    access->set_region_code("US");
  }
  return message;
}

PSTNDialInfo localNumber(const std::string& phone) {
  PSTNDialInfo info;
  info.phoneNumber = phone;
  info.pin = "999";
  info.region = "DE";
  return info;
}

class SpaceListener : public PSObject {
 public:
  std::vector<MeetingSpace> spaces;
};

// Keeps the lookups it was asked for; the test answers them.
struct PendingLookups {
  struct Lookup {
    PSTNDialInfo asked;
    std::function<void(std::optional<PSTNDialInfo>)> completion;
  };
  std::vector<Lookup> lookups;
  MeetingSpaceDialInLookup function() {
    return [this](const PSTNDialInfo& info, std::function<void(std::optional<PSTNDialInfo>)> completion) {
      lookups.push_back({info, std::move(completion)});
    };
  }
  // Answers from another thread, as a data source that fetched would.
  void answerFromWorker(size_t index, std::optional<PSTNDialInfo> answer) {
    std::thread([&, index, answer] { lookups.at(index).completion(answer); }).join();
  }
};

class MeetingSpaceMonitorTest : public testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<MeetingSpaceMonitorImpl> makeMonitor() {
    auto monitor =
        MeetingSpaceMonitorImpl::create(collection, lookups.function(), platform::dispatch::DispatchQueue::main());
    monitor->addSubscriber<MeetingSpaceUpdatedEvent>(
        listener, [](SpaceListener& l, const MeetingSpaceUpdatedEvent& e) { l.spaces.push_back(e.meetingSpace()); });
    return monitor;
  }
  void deliverResource(std::shared_ptr<const FEKMeetingSpace> message) {
    collection->space = std::move(message);
    collection->publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(
        std::vector<WDFResourceRef>{collection->space}));
    MainRunLoop::runUntilIdle();
  }

  std::shared_ptr<FakeSpaceCollection> collection = std::make_shared<FakeSpaceCollection>();
  std::shared_ptr<SpaceListener> listener = std::make_shared<SpaceListener>();
  PendingLookups lookups;
};

TEST_F(MeetingSpaceMonitorTest, EachResourceEventRebuildsAndPublishesTheSpace) {
  auto monitor = makeMonitor();
  EXPECT_FALSE(monitor->meetingSpace());

  // Every one of the three classes rebuilds from the collection's resource,
  // whatever the event carries.
  std::vector<std::pair<const char*, PSEventRef>> events = {
      {"added", std::make_shared<const WDFCollectionResourcesAddedEvent>(std::vector<WDFResourceRef>{})},
      {"modified", std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{})},
      {"resolved", std::make_shared<const WDFMeetingSpaceResolvedEvent>(std::vector<WDFResourceRef>{})},
  };
  for (const auto& [name, event] : events) {
    SCOPED_TRACE(name);
    listener->spaces.clear();
    collection->space = spaceMessage(std::string("code-") + name);
    collection->publishEvent(event);
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(monitor->meetingSpace());
    EXPECT_EQ(monitor->meetingSpace()->meetingCode(), std::string("code-") + name);
    ASSERT_EQ(listener->spaces.size(), 1u);
    EXPECT_EQ(listener->spaces[0].meetingCode(), std::string("code-") + name);
  }
  // Spaces without dial-in information ask for no local number.
  EXPECT_TRUE(lookups.lookups.empty());

  // An event while the collection holds no resource keeps the last value.
  listener->spaces.clear();
  deliverResource(nullptr);
  EXPECT_TRUE(listener->spaces.empty());
  EXPECT_EQ(monitor->meetingSpace()->meetingCode(), "code-resolved");
}

TEST_F(MeetingSpaceMonitorTest, DialInAnswerIsAppliedOnTheMainQueueAndRepublished) {
  collection->space = spaceMessage("abc-defg-hij", "+1 555 0100");
  auto monitor = makeMonitor();
  // The space known at construction is taken at once.
  ASSERT_TRUE(monitor->meetingSpace());
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(lookups.lookups.size(), 1u);
  EXPECT_EQ(lookups.lookups[0].asked.phoneNumber, "+1 555 0100");

  lookups.answerFromWorker(0, localNumber("+49 30 0000"));
  // Nothing changes off the main queue.
  EXPECT_EQ(monitor->meetingSpace()->pstnInfo->phoneNumber, "+1 555 0100");
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(monitor->meetingSpace()->pstnInfo, localNumber("+49 30 0000"));
  ASSERT_EQ(listener->spaces.size(), 1u);
  EXPECT_EQ(listener->spaces.back().pstnInfo, localNumber("+49 30 0000"));
  EXPECT_EQ(listener->spaces.back().meetingCode(), "abc-defg-hij");

  // An empty answer clears the dial-in information of the same space.
  deliverResource(spaceMessage("abc-defg-hij", "+1 555 0100"));
  ASSERT_EQ(lookups.lookups.size(), 2u);
  lookups.answerFromWorker(1, std::nullopt);
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(monitor->meetingSpace()->pstnInfo);
  EXPECT_FALSE(listener->spaces.back().pstnInfo);
}

TEST_F(MeetingSpaceMonitorTest, AnswerForAnOlderSpaceIsDropped) {
  auto monitor = makeMonitor();
  deliverResource(spaceMessage("first", "+1 555 0100"));
  deliverResource(spaceMessage("second", "+1 555 0200"));
  ASSERT_EQ(lookups.lookups.size(), 2u);
  listener->spaces.clear();

  in_call_test::LogCapture logs;
  lookups.answerFromWorker(0, localNumber("+49 30 0001"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(monitor->meetingSpace()->pstnInfo->phoneNumber, "+1 555 0200");
  EXPECT_TRUE(listener->spaces.empty());
  const in_call_test::LoggedLine dropped{EUKLogLevelInfo,
                                         "MeetingSpaceMonitorImpl: dropped PSTN dial info of an older meeting space"};
  const auto lines = logs.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), dropped), lines.end());

  lookups.answerFromWorker(1, localNumber("+49 30 0002"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(monitor->meetingSpace()->pstnInfo, localNumber("+49 30 0002"));
  ASSERT_EQ(listener->spaces.size(), 1u);
  EXPECT_EQ(listener->spaces[0].meetingCode(), "second");
}

TEST_F(MeetingSpaceMonitorTest, AnswerAfterTheMonitorIsGoneIsIgnored) {
  auto monitor = makeMonitor();
  deliverResource(spaceMessage("code", "+1 555 0100"));
  ASSERT_EQ(lookups.lookups.size(), 1u);
  monitor.reset();
  lookups.answerFromWorker(0, localNumber("+49 30 0000"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(listener->spaces.size(), 1u);
}

}  // namespace
