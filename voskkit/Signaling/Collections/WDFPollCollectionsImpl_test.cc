#include "voskkit/Signaling/Collections/WDFPollCollectionsImpl.h"

#include <gtest/gtest.h>

#include <google/protobuf/empty.pb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

// Every resource event as "<Added|Modified|Deleted>:<name>,<name>" (names
// sorted: push tables have no order).
class PollEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;
};

v1::Poll pollTestPoll(const std::string& name, v1::Poll::State state = v1::Poll::LAUNCHED) {
  v1::Poll poll;
  poll.set_name(name);
  poll.set_state(state);
  return poll;
}

v1::PollSeriesMetadata pollTestSeries(const std::string& name, bool visible) {
  v1::PollSeriesMetadata series;
  series.set_name(name);
  series.set_has_visible_polls(visible);
  return series;
}

template <class T>
std::string pollTestStoredNames(const std::vector<std::shared_ptr<const T>>& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item->name() + (item->state() == v1::Poll::ENDED ? "'" : ""));
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

class PollCollectionsTest : public ::testing::Test {
 protected:
  template <class C>
  std::shared_ptr<C> make() {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    params.isEnabled = [this] { return enabled; };
    auto collection = std::make_shared<C>(std::move(params));
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->template addSubscriber<WDFCollectionResourcesEvent>(
        recorder, [](const std::shared_ptr<PollEventRecorder>& r,
                     const std::shared_ptr<const WDFCollectionResourcesEvent>& e) {
          std::string kind = e->eventClass().name;
          kind = kind.substr(std::string("WDFCollectionResources").size());
          kind = kind.substr(0, kind.size() - std::string("Event").size());
          std::vector<std::string> names;
          for (const auto& resource : e->resources()) {
            const auto* descriptor = resource->GetDescriptor();
            names.push_back(resource->GetReflection()->GetString(*resource, descriptor->FindFieldByName("name")));
          }
          std::sort(names.begin(), names.end());
          std::string text = kind + ":";
          for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
          r->events.push_back(text);
        });
    return collection;
  }
  // A full poll list at |version|; the events it caused are forgotten.
  static v1::SyncMeetingSpaceCollectionsResponse pollList(std::vector<v1::Poll> polls, int64_t version) {
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_polls()->mutable_full();
    full->mutable_sync_metadata()->set_version(version);
    for (const auto& p : polls) *full->add_polls() = p;
    return response;
  }
  std::shared_ptr<WDFPollCollectionImpl> seededPolls(std::vector<v1::Poll> polls) {
    auto collection = make<WDFPollCollectionImpl>();
    EXPECT_TRUE(collection->handleSyncResponse(pollList(std::move(polls), 1)));
    MainRunLoop::runUntilIdle();
    recorder->events.clear();
    reporter->entries.clear();
    return collection;
  }
  static v1::MeetingsPushNotification pollPush(int64_t version, std::vector<v1::Poll> modified,
                                               std::vector<std::string> deleted) {
    v1::MeetingsPushNotification push;
    auto* update = push.mutable_polls_update();
    update->mutable_sync_metadata()->set_version(version);
    for (const auto& p : modified) *update->add_modified() = p;
    for (const auto& d : deleted) update->add_deleted(d);
    return push;
  }

  bool enabled = true;
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<PollEventRecorder> recorder = std::make_shared<PollEventRecorder>();
};

TEST_F(PollCollectionsTest, SyncAndPushReconcileStoredPolls) {
  struct Case {
    const char* name;
    bool sync;  // a full list, else a push
    std::vector<v1::Poll> listed;
    std::vector<std::string> deleted;  // push only
    std::vector<std::string> events;
    std::string stored;  // "'" marks the changed copy of b
  } cases[] = {
      {"sync adds, modifies and deletes in that order",
       true,
       {pollTestPoll("a"), pollTestPoll("b", v1::Poll::ENDED)},
       {},
       {"Added:a", "Modified:b", "Deleted:c"},
       "a,b'"},
      {"sync of exactly the stored polls", true, {pollTestPoll("b"), pollTestPoll("c")}, {}, {}, "b,c"},
      {"push repeating a stored poll unchanged", false, {pollTestPoll("b")}, {}, {"Modified:b"}, "b,c"},
      {"push adding and deleting", false, {pollTestPoll("a")}, {"c"}, {"Added:a", "Deleted:c"}, "a,b"},
      {"push deleting an unknown poll", false, {}, {"x"}, {}, "b,c"},
      {"push modifying and deleting a known poll", false, {pollTestPoll("b", v1::Poll::ENDED)}, {"b"}, {"Deleted:b"},
       "c"},
      {"push adding and deleting a new poll", false, {pollTestPoll("n")}, {"n"}, {}, "b,c"},
      {"push deleting a stored poll twice", false, {}, {"b", "b"}, {"Deleted:b,b"}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = seededPolls({pollTestPoll("b"), pollTestPoll("c")});
    if (c.sync) {
      ASSERT_TRUE(collection->handleSyncResponse(pollList(c.listed, 2)));
    } else {
      collection->handlePushNotification(pollPush(2, c.listed, c.deleted));
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(collection->version(), 2);
    EXPECT_EQ(recorder->events, c.events);
    EXPECT_EQ(pollTestStoredNames(collection->resources()), c.stored);
  }
}

TEST_F(PollCollectionsTest, CreateSendsADraftForModeratorsWithChoicesInOrder) {
  auto collection = seededPolls({});
  WDFPollRef created;
  collection->createPollInSeries("space-1/pollSeries/1", "Lunch?", {"A", "B"}).then(
      platform::dispatch::DispatchQueue::main(), [&created](const WDFPollRef& poll) { created = poll; });
  collection->createPollInSeries("space-1/pollSeries/1", "", {});
  ASSERT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingPollService/CreatePoll");

  auto first = sender->requestAs<v1::CreatePollRequest>(0);
  EXPECT_EQ(first.parent(), "space-1/pollSeries/1");
  EXPECT_EQ(first.poll().client_dedupe_id(), 1);
  EXPECT_EQ(first.poll().state(), v1::Poll::DRAFT);
  EXPECT_EQ(first.poll().share_responses(), v1::Poll::VISIBLE_TO_MODERATORS);
  EXPECT_EQ(first.poll().anonymous_poll_state(), v1::Poll::ANONYMOUS_POLL_STATE_UNSPECIFIED);
  ASSERT_EQ(first.poll().questions_size(), 1);
  const auto& question = first.poll().questions(0).multiple_choice();
  EXPECT_EQ(question.text(), "Lunch?");
  ASSERT_EQ(question.choices_size(), 2);
  EXPECT_EQ(question.choices(0).text(), "A");
  EXPECT_EQ(question.choices(1).text(), "B");
  EXPECT_FALSE(question.choices(0).has_answer());
  // Nothing is checked locally: an empty poll goes out as it is.
  auto second = sender->requestAs<v1::CreatePollRequest>(1);
  EXPECT_EQ(second.poll().client_dedupe_id(), 2);
  EXPECT_EQ(second.poll().questions(0).multiple_choice().choices_size(), 0);

  sender->requests[0]->responseHeadersValue = {{"etag", "2"}};
  sender->succeed(0, pollTestPoll("space-1/polls/9", v1::Poll::DRAFT));
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->name(), "space-1/polls/9");
  EXPECT_EQ(pollTestStoredNames(collection->resources()), "space-1/polls/9");
  EXPECT_EQ(collection->version(), 2);
  EXPECT_TRUE(recorder->events.empty()) << "a local write publishes nothing";
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{7422, 7422, 7423}));

  // The server's push repeating it reads as a change of a known poll.
  collection->handlePushNotification(pollPush(3, {pollTestPoll("space-1/polls/9", v1::Poll::DRAFT)}, {}));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"Modified:space-1/polls/9"}));
}

TEST_F(PollCollectionsTest, WritesStoreTheirAnswersAndCountOutcomes) {
  struct Case {
    const char* name;
    std::string method;
    std::optional<int> failure;  // gRPC code
    std::vector<int32_t> impressions;
    std::string stored;
  } cases[] = {
      {"delete", "DeletePoll", std::nullopt, {7426, 7427}, "c"},
      {"delete refused", "DeletePoll", 5, {7426, 7429}, "b,c"},
      {"update", "UpdatePoll", std::nullopt, {7430, 7431}, "b',c"},
      {"update unavailable", "UpdatePoll", 14, {7430, 7432}, "b,c"},
      {"answer", "SubmitPollAnswer", std::nullopt, {7434, 7435}, "b,c"},
      {"answer cancelled", "SubmitPollAnswer", 1, {7434, 7437}, "b,c"},
      {"answer internal", "SubmitPollAnswer", 13, {7434, 7436}, "b,c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    auto collection = seededPolls({pollTestPoll("b"), pollTestPoll("c")});
    bool fulfilled = false;
    std::optional<Error> rejected;
    auto onError = [&rejected](const Error& e) { rejected = e; };
    auto main = platform::dispatch::DispatchQueue::main();
    if (c.method == "DeletePoll") {
      auto p = collection->deletePollWithName("b");
      p.then(main, [&](const WDFRequestResult&) { fulfilled = true; });
      p.catchError(main, onError);
    } else if (c.method == "UpdatePoll") {
      auto p = collection->updatePoll(pollTestPoll("b", v1::Poll::ENDED));
      p.then(main, [&](const WDFPollRef&) { fulfilled = true; });
      p.catchError(main, onError);
    } else {
      auto p = collection->submitAnswerForPollWithName("b", "A");
      p.then(main, [&](const Void&) { fulfilled = true; });
      p.catchError(main, onError);
    }
    ASSERT_EQ(sender->requests.size(), 1u);
    EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingPollService/" + c.method);
    if (c.method == "UpdatePoll") {
      EXPECT_FALSE(sender->requestAs<v1::UpdatePollRequest>(0).has_update_mask());
    }
    if (c.method == "SubmitPollAnswer") {
      auto answer = sender->requestAs<v1::SubmitPollAnswerRequest>(0);
      EXPECT_EQ(answer.poll(), "b");
      EXPECT_EQ(answer.choice().text(), "A");
    }
    if (c.failure) {
      sender->fail(0, WDFMakeGRPCError(*c.failure, "No."));
    } else if (c.method == "DeletePoll") {
      sender->succeed(0, google::protobuf::Empty());
    } else if (c.method == "UpdatePoll") {
      sender->succeed(0, pollTestPoll("b", v1::Poll::ENDED));
    } else {
      sender->succeed(0, v1::SubmitPollAnswerResponse());
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(fulfilled, !c.failure);
    EXPECT_EQ(rejected.has_value(), c.failure.has_value());
    if (rejected) {
      EXPECT_EQ(rejected->code(), *c.failure);
    }
    EXPECT_EQ(reporter->types(), c.impressions);
    EXPECT_EQ(pollTestStoredNames(collection->resources()), c.stored);
    EXPECT_TRUE(recorder->events.empty());
  }
}

TEST_F(PollCollectionsTest, LocallyDeletedPollIsNotAnnouncedAgain) {
  auto collection = seededPolls({pollTestPoll("b"), pollTestPoll("c")});
  collection->deletePollWithName("b");
  sender->requests[0]->responseHeadersValue = {{"etag", "2"}};
  sender->succeed(0, google::protobuf::Empty());
  MainRunLoop::runUntilIdle();
  collection->handlePushNotification(pollPush(3, {}, {"b"}));
  ASSERT_TRUE(collection->handleSyncResponse(pollList({pollTestPoll("c")}, 4)));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(collection->version(), 4);
  EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PollCollectionsTest, ReleasedCollectionStillSettlesItsPromise) {
  auto collection = seededPolls({});
  std::optional<Error> rejected;
  collection->submitAnswerForPollWithName("b", "A")
      .catchError(platform::dispatch::DispatchQueue::main(), [&rejected](const Error& e) { rejected = e; });
  collection.reset();
  reporter->entries.clear();
  sender->fail(0, WDFMakeGRPCError(14, "Gone."));
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->code(), 14);
  EXPECT_TRUE(reporter->entries.empty());
}

TEST_F(PollCollectionsTest, DisabledCollectionsSkipSyncButApplyPushes) {
  auto polls = seededPolls({});
  enabled = false;
  v1::SyncMeetingSpaceCollectionsRequest request;
  EXPECT_FALSE(polls->handleSyncRequest(request, true));
  EXPECT_FALSE(request.has_polls_request());
  EXPECT_FALSE(polls->handleSyncResponse(pollList({pollTestPoll("a")}, 2)));
  polls->handlePushNotification(pollPush(2, {pollTestPoll("a")}, {}));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"Added:a"}));

  enabled = true;
  v1::SyncMeetingSpaceCollectionsRequest again;
  EXPECT_TRUE(polls->handleSyncRequest(again, false));
  EXPECT_TRUE(again.has_polls_request());
}

TEST_F(PollCollectionsTest, SeriesAreAddedOrModifiedButNeverRemoved) {
  auto series = make<WDFPollSeriesMetadataCollectionImpl>();
  v1::SyncMeetingSpaceCollectionsResponse first;
  auto* full = first.mutable_poll_series_metadata()->mutable_full();
  full->mutable_sync_metadata()->set_version(1);
  *full->add_poll_series_metadata() = pollTestSeries("s1", false);
  *full->add_poll_series_metadata() = pollTestSeries("s2", false);
  ASSERT_TRUE(series->handleSyncResponse(first));

  v1::MeetingsPushNotification push;
  push.mutable_poll_series_update()->mutable_sync_metadata()->set_version(2);
  *push.mutable_poll_series_update()->add_modified() = pollTestSeries("s1", false);
  *push.mutable_poll_series_update()->add_modified() = pollTestSeries("s3", true);
  *push.mutable_poll_series_update()->add_modified() = pollTestSeries("s1", true);
  series->handlePushNotification(push);

  v1::SyncMeetingSpaceCollectionsResponse later;
  full = later.mutable_poll_series_metadata()->mutable_full();
  full->mutable_sync_metadata()->set_version(3);
  *full->add_poll_series_metadata() = pollTestSeries("s1", true);
  *full->add_poll_series_metadata() = pollTestSeries("s2", true);
  ASSERT_TRUE(series->handleSyncResponse(later));
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(recorder->events, (std::vector<std::string>{"Added:s1,s2", "Added:s3", "Modified:s1,s1", "Modified:s2"}));
  ASSERT_EQ(series->resources().size(), 3u);
  EXPECT_TRUE(series->resources().at("s1")->has_visible_polls());
  EXPECT_TRUE(series->resources().at("s3")->has_visible_polls());
}

}  // namespace
