#include "voskkit/Signaling/Collections/WDFInviteCollectionImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

v1::MeetingInvite inviteTestInvite(const std::string& name,
                                   v1::MeetingInvite::NotificationState state = v1::MeetingInvite::RING_REQUESTED) {
  v1::MeetingInvite invite;
  invite.set_name(name);
  invite.set_requested_notification_type(v1::RING);
  invite.set_notification_state(state);
  return invite;
}

class InviteEventRecorder : public PSObject {
 public:
  // "+name", "~name", "-name" in publishing order; "+" alone for an empty
  // added event.
  std::vector<std::string> events;
  void note(const char* sign, const WDFCollectionResourcesEvent& e) {
    auto invites = e.resourcesOfType<v1::MeetingInvite>();
    if (invites.empty()) events.push_back(sign);
    for (const auto& invite : invites) events.push_back(sign + invite->name());
  }
};

class InviteCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    collection = std::make_shared<WDFInviteCollectionImpl>(params);
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->addSubscriber<WDFCollectionResourcesAddedEvent>(
        recorder, [](InviteEventRecorder& r, const WDFCollectionResourcesAddedEvent& e) { r.note("+", e); });
    collection->addSubscriber<WDFCollectionResourcesModifiedEvent>(
        recorder, [](InviteEventRecorder& r, const WDFCollectionResourcesModifiedEvent& e) { r.note("~", e); });
    collection->addSubscriber<WDFCollectionResourcesDeletedEvent>(
        recorder, [](InviteEventRecorder& r, const WDFCollectionResourcesDeletedEvent& e) { r.note("-", e); });
  }
  // Version 1 holding |invites|, nothing recorded.
  void store(const std::vector<v1::MeetingInvite>& invites) {
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_meeting_invites_response()->mutable_full();
    full->mutable_sync_metadata()->set_version(1);
    for (const auto& invite : invites) *full->add_invites() = invite;
    ASSERT_TRUE(collection->handleSyncResponse(response));
    MainRunLoop::runUntilIdle();
    recorder->events.clear();
    reporter->entries.clear();
  }
  std::map<std::string, int> storedStates() const {
    std::map<std::string, int> out;
    for (const auto& [name, invite] : collection->resources()) out[name] = invite->notification_state();
    return out;
  }

  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<InviteEventRecorder> recorder = std::make_shared<InviteEventRecorder>();
  std::shared_ptr<WDFInviteCollectionImpl> collection;
};

TEST_F(InviteCollectionTest, PushesAndSyncsReconcileTheInvites) {
  using Invites = std::vector<v1::MeetingInvite>;
  const auto answered = v1::MeetingInvite::RING_ANSWERED;
  const auto requested = v1::MeetingInvite::RING_REQUESTED;
  struct Case {
    const char* name;
    bool isSync;
    Invites incoming;
    std::string resync;
    std::map<std::string, int> after;
    std::vector<std::string> events;
  } cases[] = {
      {"push adds and modifies",
       false,
       {inviteTestInvite("i1", answered), inviteTestInvite("i2"), inviteTestInvite("i3")},
       "",
       {{"i1", answered}, {"i2", requested}, {"i3", requested}},
       {"+i3", "~i1"}},
      {"push never deletes", false, {inviteTestInvite("i1")}, "", {{"i1", requested}, {"i2", requested}}, {}},
      {"empty push", false, {}, "", {{"i1", requested}, {"i2", requested}}, {}},
      {"resync flag", false, {inviteTestInvite("i3")}, "yes", {{"i1", requested}, {"i2", requested}}, {}},
      {"sync deletes what it no longer lists",
       true,
       {inviteTestInvite("i2", answered), inviteTestInvite("i4")},
       "",
       {{"i2", answered}, {"i4", requested}},
       {"+i4", "~i2", "-i1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    store({inviteTestInvite("i1"), inviteTestInvite("i2")});
    if (c.isSync) {
      v1::SyncMeetingSpaceCollectionsResponse response;
      auto* full = response.mutable_meeting_invites_response()->mutable_full();
      full->mutable_sync_metadata()->set_version(2);
      for (const auto& invite : c.incoming) *full->add_invites() = invite;
      ASSERT_TRUE(collection->handleSyncResponse(response));
    } else {
      v1::MeetingsPushNotification push;
      auto* update = push.mutable_invites_update();
      update->mutable_sync_metadata()->set_version(2);
      for (const auto& invite : c.incoming) *update->add_modified() = invite;
      update->set_resync_collection(c.resync);
      collection->handlePushNotification(push);
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(storedStates(), c.after);
    EXPECT_EQ(recorder->events, c.events);
  }
}

TEST_F(InviteCollectionTest, ABatchRingsEveryUserWithOneDedupeIdAndPublishesWhatWasCreated) {
  collection->setClientDedupeId(7);
  auto promise = collection->inviteUsersWithIDs({"u1", "u2", "u1"});
  ASSERT_EQ(sender->requests.size(), 1u);
  auto request = sender->requestAs<v1::BatchCreateMeetingInvitesRequest>(0);
  EXPECT_EQ(request.parent(), "space-1");
  ASSERT_EQ(request.requests_size(), 3);
  const char* users[] = {"u1", "u2", "u1"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(request.requests(i).parent(), "space-1");
    EXPECT_EQ(request.requests(i).invitee_info().user_id(), users[i]);
    EXPECT_EQ(request.requests(i).requested_notification_type(), v1::RING);
    EXPECT_EQ(request.requests(i).client_dedupe_id(), 7);
  }
  EXPECT_EQ(collection->clientDedupeId(), 8);

  v1::BatchCreateMeetingInvitesResponse response;
  *response.add_response_items()->mutable_meeting_invite() = inviteTestInvite("i1");
  response.add_response_items()->mutable_status()->set_code(3);
  *response.add_response_items()->mutable_meeting_invite() = inviteTestInvite("i2");
  sender->succeed(0, response);
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(promise.result() && promise.result()->isSuccess());
  EXPECT_EQ(promise.result()->value().size(), 3u);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"+i1", "+i2"}));
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{7696, 7699, 7196, 7196}));
  EXPECT_EQ(reporter->entries[2].fields.inviteID, "i1");
  EXPECT_EQ(collection->resources().size(), 2u);

  // An empty batch is still sent, still takes an id, and still publishes.
  recorder->events.clear();
  collection->inviteUsersWithIDs({});
  EXPECT_EQ(sender->requestAs<v1::BatchCreateMeetingInvitesRequest>(1).requests_size(), 0);
  EXPECT_EQ(collection->clientDedupeId(), 9);
  sender->succeed(1, v1::BatchCreateMeetingInvitesResponse());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"+"}));
}

TEST_F(InviteCollectionTest, FailedBatchesAndGetsAreCountedWithTheError) {
  struct Case {
    const char* name;
    bool batch;
    int code;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"batch, server error", true, 14, {7696, 7698}},
      {"batch, client error", true, 7, {7696, 7697}},
      {"batch, cancelled", true, 1, {7696, 7697}},
      {"get, server error", false, 14, {8052, 8054}},
      {"get, client error", false, 5, {8052, 8054}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    std::function<bool()> failed;
    if (c.batch) {
      auto promise = collection->inviteUsersWithIDs({"u1"});
      failed = [promise] { return promise.result() && promise.result()->isFailure(); };
    } else {
      auto promise = collection->getInviteWithID("space-1/invites/1");
      EXPECT_EQ(sender->requestAs<v1::GetMeetingInviteRequest>(0).name(), "space-1/invites/1");
      failed = [promise] { return promise.result() && promise.result()->isFailure(); };
    }
    sender->fail(0, WDFMakeGRPCError(c.code, "Refused."));
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(failed());
    EXPECT_EQ(reporter->types(), c.impressions);
    const auto& fields = reporter->entries.back().fields;
    EXPECT_NE(fields.additionalData.find("code:" + std::to_string(c.code)), std::string::npos);
    EXPECT_EQ(fields.additionalNumber, c.batch ? std::optional<int32_t>(c.code) : std::nullopt);
    EXPECT_TRUE(collection->resources().empty());
    EXPECT_TRUE(recorder->events.empty());
  }
}

TEST_F(InviteCollectionTest, GettingAnInviteUpdatesTheStoredCopy) {
  store({inviteTestInvite("i1")});
  struct Case {
    const char* name;
    v1::MeetingInvite answer;
    std::vector<std::string> events;
  } cases[] = {
      {"identical", inviteTestInvite("i1"), {}},
      {"changed", inviteTestInvite("i1", v1::MeetingInvite::RING_DECLINED), {"~i1"}},
      {"new", inviteTestInvite("i9"), {"+i9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    recorder->events.clear();
    auto promise = collection->getInviteWithID(c.answer.name());
    sender->succeed(0, c.answer);
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(promise.result() && promise.result()->isSuccess());
    EXPECT_EQ(promise.result()->value()->name(), c.answer.name());
    EXPECT_EQ(recorder->events, c.events);
    EXPECT_EQ(reporter->types(), (std::vector<int32_t>{8052, 8053}));
  }

  sender->requests.clear();
  reporter->entries.clear();
  auto empty = collection->getInviteWithID("");
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(empty.result() && empty.result()->isFailure());
  EXPECT_EQ(empty.result()->error().domain(), kWDFInvalidInviteIDDomain);
  EXPECT_EQ(empty.result()->error().code(), -1);
  EXPECT_TRUE(sender->requests.empty());
  EXPECT_TRUE(reporter->entries.empty());
}

}  // namespace
