#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"

#include <google/protobuf/empty.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

// "name:device@seconds"; hand_raised is always set.
v1::HandRaise handRaiseTestHand(const std::string& name, const std::string& device, int64_t seconds = 0) {
  v1::HandRaise hand;
  hand.set_name(name);
  hand.set_meeting_device_id(device);
  hand.set_hand_raised(true);
  hand.mutable_hand_raise_time()->set_seconds(seconds);
  return hand;
}

class HandRaiseEventRecorder : public PSObject {
 public:
  // "+name" for added, "-name" (with "!" when still marked raised) for
  // deleted, in publishing order.
  std::vector<std::string> events;
};

class HandRaiseCollectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<WDFHandRaiseCollectionImpl> make() {
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    auto collection = std::make_shared<WDFHandRaiseCollectionImpl>(params);
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->addSubscriber<WDFCollectionResourcesAddedEvent>(
        recorder, [](HandRaiseEventRecorder& r, const WDFCollectionResourcesAddedEvent& e) {
          for (const auto& hand : e.resourcesOfType<v1::HandRaise>()) r.events.push_back("+" + hand->name());
        });
    collection->addSubscriber<WDFCollectionResourcesDeletedEvent>(
        recorder, [](HandRaiseEventRecorder& r, const WDFCollectionResourcesDeletedEvent& e) {
          for (const auto& hand : e.resourcesOfType<v1::HandRaise>()) {
            r.events.push_back("-" + hand->name() + (hand->hand_raised() ? "!" : ""));
          }
        });
    return collection;
  }
  // A collection at version 1 holding |hands|, with no events recorded.
  std::shared_ptr<WDFHandRaiseCollectionImpl> makeWith(const std::vector<v1::HandRaise>& hands) {
    auto collection = make();
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_hand_raises()->mutable_full();
    full->mutable_sync_metadata()->set_version(1);
    for (const auto& hand : hands) *full->add_hand_raises() = hand;
    EXPECT_TRUE(collection->handleSyncResponse(response));
    MainRunLoop::runUntilIdle();
    recorder->events.clear();
    reporter->entries.clear();
    return collection;
  }
  static std::map<std::string, std::string> stored(const WDFHandRaiseCollectionImpl& collection) {
    std::map<std::string, std::string> out;
    for (const auto& [device, hand] : collection.resources()) out[device] = hand->name();
    return out;
  }

  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<HandRaiseEventRecorder> recorder = std::make_shared<HandRaiseEventRecorder>();
};

// A hand raised again arrives as the old name deleted and a new one added
// for the same device; the hand must stay raised, by push and by full
// collection alike.
TEST_F(HandRaiseCollectionTest, PushesAndFullCollectionsReconcileTheStoredHands) {
  using Hands = std::vector<v1::HandRaise>;
  struct Case {
    const char* name;
    Hands stored;
    v1::MeetingHandRaisesPushNotification push;
    std::map<std::string, std::string> after;  // device -> name
    std::vector<std::string> events;
  };
  auto push = [](Hands modified, std::vector<std::string> deleted, std::optional<Hands> full = std::nullopt,
                 std::string resync = "") {
    v1::MeetingHandRaisesPushNotification p;
    for (const auto& hand : modified) *p.add_modified() = hand;
    for (const auto& name : deleted) p.add_deleted(name);
    if (full) {
      auto* collection = p.mutable_full_collection();
      for (const auto& hand : *full) *collection->add_resources() = hand;
    }
    p.set_resync_collection(resync);
    return p;
  };
  const v1::HandRaise h1 = handRaiseTestHand("h1", "d1", 5);
  const v1::HandRaise h2 = handRaiseTestHand("h2", "d2", 6);
  const v1::HandRaise h1again = handRaiseTestHand("h1b", "d1", 9);
  Case cases[] = {
      {"re-raised by push", {h1}, push({h1again}, {"h1"}), {{"d1", "h1b"}}, {"-h1", "+h1b"}},
      {"re-raised in a full collection", {h1, h2}, push({}, {}, Hands{h1again, h2}), {{"d1", "h1b"}, {"d2", "h2"}},
       {"-h1", "+h1b"}},
      {"new hand", {}, push({h1}, {}), {{"d1", "h1"}}, {"+h1"}},
      {"lowered", {h1, h2}, push({}, {"h2", "unknown"}), {{"d1", "h1"}}, {"-h2"}},
      {"second hand of a raised device is kept out", {h1}, push({h1again}, {}), {{"d1", "h1"}}, {}},
      {"earlier of two hands of one device wins",
       {},
       push({handRaiseTestHand("late", "d1", 20), handRaiseTestHand("early", "d1", 10)}, {}),
       {{"d1", "early"}},
       {"+early"}},
      {"empty device id ignored", {}, push({handRaiseTestHand("x", "", 1)}, {}), {}, {}},
      {"full collection without a stored hand deletes it", {h1, h2}, push({}, {}, Hands{h2}), {{"d2", "h2"}},
       {"-h1"}},
      {"name with an empty device id counts as gone",
       {h1},
       push({}, {}, Hands{handRaiseTestHand("h1", "", 5)}),
       {},
       {"-h1"}},
      {"empty full collection clears", {h1}, push({}, {}, Hands{}), {}, {"-h1"}},
      {"delta with a full collection is ambiguous", {h1}, push({h2}, {}, Hands{}), {{"d1", "h1"}}, {}},
      {"resync flag applies nothing", {h1}, push({h2}, {"h1"}, std::nullopt, "yes"), {{"d1", "h1"}}, {}},
      {"no changes", {h1}, push({}, {}), {{"d1", "h1"}}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = makeWith(c.stored);
    v1::MeetingsPushNotification envelope;
    *envelope.mutable_hand_raises_update() = c.push;
    envelope.mutable_hand_raises_update()->mutable_sync_metadata()->set_version(2);
    EXPECT_EQ(collection->getVersionNumberForPushNotification(envelope), 2);
    collection->handlePushNotification(envelope);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(stored(*collection), c.after);
    EXPECT_EQ(recorder->events, c.events);
  }
}

TEST_F(HandRaiseCollectionTest, SyncAsksForHandRaisesAndReconcilesTheFullPart) {
  auto collection = makeWith({handRaiseTestHand("h1", "d1")});
  v1::SyncMeetingSpaceCollectionsRequest request;
  ASSERT_TRUE(collection->handleSyncRequest(request, false));
  EXPECT_EQ(request.hand_raises_request().sync_metadata().version(), 1);

  v1::SyncMeetingSpaceCollectionsResponse response;
  auto* full = response.mutable_hand_raises()->mutable_full();
  full->mutable_sync_metadata()->set_version(4);
  *full->add_hand_raises() = handRaiseTestHand("h1b", "d1");
  ASSERT_TRUE(collection->handleSyncResponse(response));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stored(*collection), (std::map<std::string, std::string>{{"d1", "h1b"}}));
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"-h1", "+h1b"}));
}

TEST_F(HandRaiseCollectionTest, LocalRequestsUpdateTheHandsWithoutEvents) {
  enum class Op { kRaise, kLowerOwn, kLowerOther, kClear };
  struct Case {
    const char* name;
    Op op;
    std::optional<int> failCode;
    std::vector<int32_t> impressions;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"raise", Op::kRaise, std::nullopt, {7045, 7046}, {{"d1", "h1"}, {"d2", "h2"}, {"d3", "h3"}}},
      {"raise, server error", Op::kRaise, 14, {7045, 7048, 7047}, {{"d1", "h1"}, {"d2", "h2"}}},
      {"raise, client error", Op::kRaise, 7, {7045, 7047}, {{"d1", "h1"}, {"d2", "h2"}}},
      {"lower own", Op::kLowerOwn, std::nullopt, {7049, 7050}, {{"d2", "h2"}}},
      {"lower own, server error", Op::kLowerOwn, 13, {7049, 7052, 7051}, {{"d1", "h1"}, {"d2", "h2"}}},
      {"lower other", Op::kLowerOther, std::nullopt, {7053, 7054}, {{"d1", "h1"}}},
      {"lower other, client error", Op::kLowerOther, 7, {7053, 7055}, {{"d1", "h1"}, {"d2", "h2"}}},
      {"clear", Op::kClear, std::nullopt, {7057, 7058}, {}},
      {"clear, server error", Op::kClear, 14, {7057, 7148, 7060}, {{"d1", "h1"}, {"d2", "h2"}}},
      {"clear, client error", Op::kClear, 7, {7057, 7148, 7059}, {{"d1", "h1"}, {"d2", "h2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto collection = makeWith({handRaiseTestHand("h1", "d1"), handRaiseTestHand("h2", "d2")});
    // Whether the operation's promise succeeded; nullopt while pending.
    std::function<std::optional<bool>()> succeeded;
    auto note = [&succeeded](auto promise) {
      succeeded = [promise]() -> std::optional<bool> {
        if (!promise.result()) return std::nullopt;
        return promise.result()->isSuccess();
      };
    };
    switch (c.op) {
      case Op::kRaise:
        note(collection->createHandRaise());
        EXPECT_EQ(sender->requestAs<v1::CreateHandRaiseRequest>(0).parent(), "space-1");
        break;
      case Op::kLowerOwn:
        note(collection->removeHandRaiseForDeviceID("d1", true));
        EXPECT_EQ(sender->requestAs<v1::DeleteHandRaiseRequest>(0).name(), "h1");
        break;
      case Op::kLowerOther:
        note(collection->removeHandRaiseForDeviceID("d2", false));
        EXPECT_EQ(sender->requestAs<v1::DeleteHandRaiseRequest>(0).name(), "h2");
        break;
      case Op::kClear:
        note(collection->clearHandRaises());
        EXPECT_EQ(sender->requestAs<v1::ClearHandRaisesRequest>(0).meeting_space_id(), "space-1");
        break;
    }
    ASSERT_EQ(sender->requests.size(), 1u);
    if (c.failCode) {
      sender->fail(0, WDFMakeGRPCError(*c.failCode, "Refused."));
    } else if (c.op == Op::kRaise) {
      sender->succeed(0, handRaiseTestHand("h3", "d3"));
    } else if (c.op == Op::kClear) {
      sender->succeed(0, v1::ClearHandRaisesResponse());
    } else {
      sender->succeed(0, google::protobuf::Empty());
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(succeeded(), !c.failCode.has_value());
    EXPECT_EQ(reporter->types(), c.impressions);
    EXPECT_EQ(stored(*collection), c.after);
    EXPECT_TRUE(recorder->events.empty());
  }
}

TEST_F(HandRaiseCollectionTest, LoweringAHandThatIsNotRaisedSendsNothing) {
  auto collection = makeWith({handRaiseTestHand("h1", "d1")});
  Promise<Void> promise = collection->removeHandRaiseForDeviceID("d9", true);
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(promise.result());
  EXPECT_TRUE(promise.result()->isSuccess());
  EXPECT_TRUE(sender->requests.empty());
  EXPECT_TRUE(reporter->entries.empty());
}

TEST_F(HandRaiseCollectionTest, ARaiseForADeviceWithAStoredHandKeepsTheStoredOne) {
  auto collection = makeWith({handRaiseTestHand("h1", "d1")});
  Promise<WDFHandRaiseRef> promise = collection->createHandRaise();
  sender->succeed(0, handRaiseTestHand("h1b", "d1"));
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(promise.result() && promise.result()->isSuccess());
  EXPECT_EQ(promise.result()->value()->name(), "h1b");
  EXPECT_EQ(stored(*collection), (std::map<std::string, std::string>{{"d1", "h1"}}));
}

}  // namespace
