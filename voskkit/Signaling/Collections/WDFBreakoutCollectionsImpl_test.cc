#include "voskkit/Signaling/Collections/WDFBreakoutCollectionsImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class BreakoutEventRecorder : public PSObject {
 public:
  std::vector<std::vector<WDFResourceRef>> modified;
  std::vector<double> skews;
};

v1::MeetingBreakoutMember breakoutTestMember(const std::string& name, bool self, const std::string& session) {
  v1::MeetingBreakoutMember member;
  member.set_name(name);
  member.set_self(self);
  member.set_assigned_breakout_session_id(session);
  return member;
}

class BreakoutCollectionsTest : public ::testing::Test {
 protected:
  WDFCollectionImpl::Params params() {
    WDFCollectionImpl::Params p;
    p.impressionReporter = std::make_shared<RecordingImpressionReporter>();
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    p.meetingInfo = builder.build();
    p.requestSender = sender;
    return p;
  }
  template <class C>
  std::shared_ptr<C> make() {
    auto collection = std::make_shared<C>(params());
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->template addSubscriber<WDFCollectionResourcesModifiedEvent>(
        recorder, [](BreakoutEventRecorder& r, const WDFCollectionResourcesModifiedEvent& e) {
          r.modified.push_back(e.resources());
        });
    return collection;
  }
  // Pushes |members| as version 1 of a new member collection.
  std::shared_ptr<WDFBreakoutMemberCollectionImpl> membersAfterPush(std::vector<v1::MeetingBreakoutMember> first,
                                                                    std::vector<v1::MeetingBreakoutMember> second) {
    auto collection = make<WDFBreakoutMemberCollectionImpl>();
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_breakout_members()->mutable_full();
    full->mutable_sync_metadata()->set_version(1);
    for (const auto& m : first) *full->add_breakout_members() = m;
    EXPECT_TRUE(collection->handleSyncResponse(response));
    v1::MeetingsPushNotification push;
    push.mutable_breakout_members_update()->mutable_sync_metadata()->set_version(2);
    for (const auto& m : second) *push.mutable_breakout_members_update()->add_modified() = m;
    collection->handlePushNotification(push);
    MainRunLoop::runUntilIdle();
    return collection;
  }
  static std::vector<std::string> names(const std::vector<std::vector<WDFResourceRef>>& events) {
    std::vector<std::string> out;
    for (const auto& resources : events) {
      for (const auto& r : resources) {
        out.push_back(std::dynamic_pointer_cast<const v1::MeetingBreakoutMember>(r)->assigned_breakout_session_id());
      }
    }
    return out;
  }

  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<BreakoutEventRecorder> recorder = std::make_shared<BreakoutEventRecorder>();
};

// An unchanged own entry used to stop the list: the changed entry after it
// was neither stored nor published.
TEST_F(BreakoutCollectionsTest, MemberListsStoreEveryChangedOwnEntry) {
  struct Case {
    const char* name;
    std::vector<v1::MeetingBreakoutMember> first;
    std::vector<v1::MeetingBreakoutMember> push;
    std::vector<std::string> published;  // session ids, in order
    std::map<std::string, std::string> stored;
  } cases[] = {
      {"unchanged entry then a changed one",
       {breakoutTestMember("a", true, "s1"), breakoutTestMember("b", true, "s1")},
       {breakoutTestMember("a", true, "s1"), breakoutTestMember("b", true, "s2")},
       {"s1", "s1", "s2"},
       {{"a", "s1"}, {"b", "s2"}}},
      {"only other users", {}, {breakoutTestMember("x", false, "s1")}, {}, {}},
      {"new entry", {}, {breakoutTestMember("a", true, "s3")}, {"s3"}, {{"a", "s3"}}},
      {"all unchanged", {breakoutTestMember("a", true, "s1")}, {breakoutTestMember("a", true, "s1")}, {"s1"}, {{"a", "s1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->modified.clear();
    auto collection = membersAfterPush(c.first, c.push);
    EXPECT_EQ(collection->version(), 2);
    EXPECT_EQ(names(recorder->modified), c.published);
    std::map<std::string, std::string> stored;
    for (const auto& [name, member] : collection->resources()) stored[name] = member->assigned_breakout_session_id();
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(BreakoutCollectionsTest, StateIsReplacedAndPublishedEvenWhenUnchanged) {
  auto collection = make<WDFBreakoutStateCollectionImpl>();
  v1::SyncMeetingSpaceCollectionsResponse response;
  response.mutable_breakout_state()->mutable_full()->mutable_sync_metadata()->set_version(1);
  response.mutable_breakout_state()->mutable_full()->mutable_breakout_state();
  ASSERT_TRUE(collection->handleSyncResponse(response));
  ASSERT_TRUE(collection->resource());

  v1::MeetingsPushNotification same;
  same.mutable_breakout_state_update()->mutable_sync_metadata()->set_version(2);
  *same.mutable_breakout_state_update()->add_modified() = *collection->resource();
  collection->handlePushNotification(same);
  v1::MeetingsPushNotification empty;
  empty.mutable_breakout_state_update()->mutable_sync_metadata()->set_version(3);
  const auto before = collection->resource();
  collection->handlePushNotification(empty);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(collection->version(), 3);
  EXPECT_EQ(collection->resource(), before) << "an empty push changes nothing";
  EXPECT_EQ(recorder->modified.size(), 2u);
}

TEST_F(BreakoutCollectionsTest, EverySkewSettingIsPublished) {
  auto collection = make<WDFBreakoutStateCollectionImpl>();
  collection->addSubscriber<WDFServerClockSkewModifiedEvent>(
      recorder, [](BreakoutEventRecorder& r, const WDFServerClockSkewModifiedEvent& e) {
        r.skews.push_back(e.serverClockSkew());
      });
  collection->setServerClockSkew(1.5);
  collection->setServerClockSkew(1.5);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->skews, (std::vector<double>{1.5, 1.5}));
  EXPECT_EQ(collection->serverClockSkew(), 1.5);
}

TEST_F(BreakoutCollectionsTest, ToggleAskForHelpMarksAModeratorInTheRoom) {
  auto refusal = [](bool withDetails, int code) {
    WDFGRPCMetadata trailers;
    if (withDetails) {
      v1::ErrorDetails details;
      details.set_toggle_ask_for_help_error(v1::MODERATOR_ALREADY_IN_SESSION);
      trailers.emplace("zintra.rtc.meetings.v1.errordetails-bin", details.SerializeAsString());
    }
    return WDFMakeGRPCError(code, "Refused.", trailers);
  };
  struct Case {
    const char* name;
    std::optional<Error> error;
    bool hostInRoom;
  } cases[] = {
      {"success", std::nullopt, false},
      {"moderator in the session", refusal(true, 9), true},
      {"no details", refusal(false, 9), false},
      {"other code", refusal(true, 7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto collection = make<WDFBreakoutStateCollectionImpl>();
    Promise<Void> promise = collection->toggleAskForHelpForBreakoutSessionID("session-9", true);
    ASSERT_EQ(sender->requests.size(), 1u);
    auto request = sender->requestAs<v1::ToggleAskForHelpRequest>(0);
    EXPECT_EQ(request.meeting_space_id(), "space-1");
    EXPECT_EQ(request.breakout_session_id(), "session-9");
    EXPECT_TRUE(request.help_request().active());
    if (c.error) {
      sender->fail(0, *c.error);
    } else {
      sender->succeed(0, v1::ToggleAskForHelpResponse());
    }
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(promise.result());
    EXPECT_EQ(promise.result()->isSuccess(), !c.error);
    if (c.error) {
      const Error error = promise.result()->error();
      EXPECT_EQ(error.code(), c.error->code());
      const bool* flag = error.userInfoValue<bool>(kWDFHostInRoomErrorKey);
      EXPECT_EQ(flag != nullptr && *flag, c.hostInRoom);
    }
  }
}

}  // namespace
