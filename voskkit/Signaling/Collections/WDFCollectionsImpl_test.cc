#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kSyncPath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/SyncMeetingSpaceCollections";

class SetTestDelegate : public WDFCollectionsSyncDelegate {
 public:
  bool shouldSyncBreakoutRooms() const override { return breakouts; }
  bool shouldSyncPolls() const override { return polls; }
  bool shouldSyncQuestions() const override { return questions; }
  void handleCollectionSyncEncounteredFatalError(const Error& error) override { fatalCodes.push_back(error.code()); }
  bool breakouts = true;
  bool polls = true;
  bool questions = true;
  std::vector<long> fatalCodes;
};

// A poll collection as the other collections' makers provide it.
class SetTestPollCollection : public WDFCollectionImpl {
 public:
  using WDFCollectionImpl::WDFCollectionImpl;
  void applyPushNotification(const v1::MeetingsPushNotification&) override {}
  void prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                          const v1::SyncMetadata* syncMetadata) override {
    auto* sub = request.mutable_polls_request();
    if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
  }
  void processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse&) override {}
  WDFCollectionType collectionType() const override { return WDFCollectionType::kPolls; }
  int64_t getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const override {
    return push.polls_update().sync_metadata().version();
  }
  const v1::SyncMetadata* syncMetadataForSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) const override {
    return response.polls().has_full() ? &response.polls().full().sync_metadata() : nullptr;
  }
};

class SkewSubscriber : public PSObject {
 public:
  std::vector<double> skews;
  int initialSyncs = 0;
};

class CollectionsSetTest : public ::testing::Test {
 protected:
  std::shared_ptr<WDFCollectionsImpl> make(std::function<void(VideoCallOptions&)> options = nullptr,
                                           std::function<void(WDFMeetingInfoBuilder&)> info = nullptr) {
    auto callOptions = std::make_shared<VideoCallOptions>();
    if (options) options(*callOptions);
    WDFMeetingInfoBuilder builder(nullptr);
    builder.videoCallOptions = callOptions;
    if (info) info(builder);
    WDFCollectionMakers makers;
    makers.polls = [](WDFCollectionImpl::Params params) {
      return std::make_shared<SetTestPollCollection>(std::move(params));
    };
    auto set = WDFCollectionsImpl::make(nullptr, sender, reporter, builder.build(), headerManager, makers);
    set->setDelegate(delegate);
    return set;
  }
  v1::SyncMeetingSpaceCollectionsRequest lastBatch() const {
    EXPECT_FALSE(sender->requests.empty());
    EXPECT_EQ(sender->requests.back()->methodPath, kSyncPath);
    return sender->requestAs<v1::SyncMeetingSpaceCollectionsRequest>(sender->requests.size() - 1);
  }
  static v1::SyncMeetingSpaceCollectionsResponse devicesAt(int64_t version) {
    v1::SyncMeetingSpaceCollectionsResponse response;
    response.mutable_devices()->mutable_full()->mutable_sync_metadata()->set_version(version);
    return response;
  }
  int count(int32_t type) const {
    int n = 0;
    for (int32_t t : reporter->types()) n += t == type;
    return n;
  }

  ScopedManualClock clock;
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<FakeStatefulHeaderManager> headerManager = std::make_shared<FakeStatefulHeaderManager>();
  std::shared_ptr<SetTestDelegate> delegate = std::make_shared<SetTestDelegate>();
};

TEST_F(CollectionsSetTest, CollectionsFollowTheCallOptions) {
  struct Case {
    const char* name;
    bool breakouts;
    bool polls;
    std::vector<WDFCollectionType> types;
  } cases[] = {
      {"plain", false, false, {WDFCollectionType::kDevices, WDFCollectionType::kSpace}},
      {"breakouts",
       true,
       false,
       {WDFCollectionType::kBreakoutState, WDFCollectionType::kBreakoutMembers, WDFCollectionType::kDevices,
        WDFCollectionType::kSpace}},
      {"polls", false, true, {WDFCollectionType::kDevices, WDFCollectionType::kSpace, WDFCollectionType::kPolls}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = make([&](VideoCallOptions& o) {
      o.set_enable_breakout_rooms(c.breakouts);
      o.set_enable_polls(c.polls);
    });
    std::vector<WDFCollectionType> types;
    for (const auto& collection : set->collections()) types.push_back(collection->collectionType());
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(set->pollCollection() != nullptr, c.polls);
    EXPECT_EQ(set->breakoutStateCollection() != nullptr, c.breakouts);
  }
}

TEST_F(CollectionsSetTest, SyncIntervalsFollowThePollDelayAndFastSyncing) {
  struct Case {
    const char* name;
    std::optional<int32_t> pollDelayMillis;
    bool fast;
    double interval;
  } cases[] = {
      {"30 s", 30000, false, 30}, {"below the floor", 2500, false, 10}, {"zero", 0, false, 10},
      {"negative", -4000, false, 10}, {"unset", std::nullopt, false, 10}, {"just below 11 s", 10999, false, 10},
      {"fast", 30000, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto set = make([&](VideoCallOptions& o) {
      if (c.pollDelayMillis) o.set_poll_search_delay_millis(*c.pollDelayMillis);
    });
    set->startSyncing();
    if (c.fast) set->spaceCollectionImpl()->setFastSyncingEnabled(true);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(set->currentSyncInterval(), c.interval);
    const size_t before = sender->requests.size();
    clock->advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(c.interval)));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(sender->requests.size(), before + 1) << "one batch per interval";
    set->cleanUp();
  }
}

TEST_F(CollectionsSetTest, FastSyncingChangesSendABatchAtOnce) {
  auto set = make();
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(sender->requests.size(), 1u);
  set->deviceCollectionImpl()->setFastSyncingEnabled(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(set->currentSyncInterval(), 5);
  set->deviceCollectionImpl()->setFastSyncingEnabled(false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 3u);
  EXPECT_EQ(set->currentSyncInterval(), 10);
}

TEST_F(CollectionsSetTest, BatchesAreFullUntilOneSucceeds) {
  auto set = make();
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(lastBatch().devices_request().has_sync_metadata());
  EXPECT_TRUE(lastBatch().has_space_request());
  sender->fail(0, WDFMakeGRPCError(14, "Unavailable."));

  set->resetSyncSchedule();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(lastBatch().devices_request().has_sync_metadata()) << "still full after a failure";
  sender->succeed(1, devicesAt(4));
  EXPECT_FALSE(set->requestFullSync());

  set->resetSyncSchedule();
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(lastBatch().devices_request().has_sync_metadata());
  EXPECT_EQ(lastBatch().devices_request().sync_metadata().version(), 4);
  EXPECT_FALSE(lastBatch().space_request().has_sync_metadata()) << "the space holds no version yet";

  // Again while syncing: a full batch at once.
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 4u);
  EXPECT_FALSE(lastBatch().devices_request().has_sync_metadata());
  EXPECT_EQ(count(kWDFImpressionSyncAttempted), 4);
}

TEST_F(CollectionsSetTest, DisabledCollectionsStayOutOfTheBatch) {
  delegate->polls = false;
  delegate->breakouts = false;
  auto set = make([](VideoCallOptions& o) {
    o.set_enable_polls(true);
    o.set_enable_breakout_rooms(true);
  });
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(lastBatch().has_polls_request());
  EXPECT_FALSE(lastBatch().has_breakout_state_request());
  delegate->polls = true;
  set->resetSyncSchedule();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(lastBatch().has_polls_request());
  EXPECT_FALSE(lastBatch().has_breakout_members_request());
}

TEST_F(CollectionsSetTest, FailedBatchesAreCountedAndFatalOnesReachTheMeeting) {
  struct Case {
    int code;
    int32_t impression;
    bool fatal;
  } cases[] = {{7, kWDFImpressionSyncClientError, true}, {9, kWDFImpressionSyncClientError, true},
               {16, kWDFImpressionSyncClientError, true}, {14, kWDFImpressionSyncServerError, false},
               {3, kWDFImpressionSyncClientError, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    reporter->entries.clear();
    delegate->fatalCodes.clear();
    sender->requests.clear();
    auto set = make();
    set->startSyncing();
    MainRunLoop::runUntilIdle();
    sender->fail(0, WDFMakeGRPCError(c.code, "Refused."));
    EXPECT_EQ(count(c.impression), 1);
    EXPECT_EQ(count(kWDFImpressionSyncFatal), c.fatal ? 1 : 0);
    EXPECT_EQ(delegate->fatalCodes, c.fatal ? std::vector<long>{c.code} : std::vector<long>{});
    EXPECT_FALSE(set->isLoaded());
    set->cleanUp();
  }
}

TEST_F(CollectionsSetTest, InitialSyncIsPublishedOnceAndUnmodifiedBatchesCounted) {
  auto set = make();
  auto subscriber = std::make_shared<SkewSubscriber>();
  set->addSubscriber<WDFCollectionsInitialSyncCompleteEvent>(
      subscriber, [](SkewSubscriber& s, const WDFCollectionsInitialSyncCompleteEvent&) { ++s.initialSyncs; });
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  sender->succeed(0, devicesAt(3));
  set->resetSyncSchedule();
  MainRunLoop::runUntilIdle();
  v1::SyncMeetingSpaceCollectionsResponse unmodified;
  unmodified.mutable_devices()->mutable_unmodified()->mutable_sync_metadata()->set_version(3);
  sender->succeed(1, unmodified);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(set->isLoaded());
  EXPECT_EQ(subscriber->initialSyncs, 1);
  EXPECT_EQ(count(kWDFImpressionSyncSuccessFull), 1);
  EXPECT_EQ(count(kWDFImpressionSyncSuccessUnmodified), 1);
}

TEST(CollectionsHTTPDateTest, ParsesOnlyTheHTTPDateForm) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"Tue, 14 Nov 2023 22:13:22 GMT", 1700000002},
      {"Thu, 1 Jan 1970 00:00:00 UTC", 0},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Thu, 29 Feb 2024 12:00:00 GMT", 1709208000},
      {"", std::nullopt},
      {"Tue, 14 Nov 2023 22:13:22", std::nullopt},
      {"Tue, 14 Nov 2023 22:13:22 +0000", std::nullopt},
      {"Tue, 14 Nov 2023 22:13:22 GMT junk", std::nullopt},
      {"Xyz, 14 Nov 2023 22:13:22 GMT", std::nullopt},
      {"Tue, 14 Foo 2023 22:13:22 GMT", std::nullopt},
      {"Tue, 14 Nov 2023 24:00:00 GMT", std::nullopt},
      {"Tue, 99 Nov 2023 22:13:22 GMT", std::nullopt},
      {"Tue, 14 Nov 23 22:13:22 GMT", std::nullopt},
      {"1700000002", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WDFCollectionsParseHTTPDate(c.text), c.seconds);
  }
}

// The manual clock's wall time starts at 1700000000 s (Tue, 14 Nov 2023
// 22:13:20 GMT).
TEST_F(CollectionsSetTest, ClockSkewComesFromFastAnswersWithADate) {
  struct Case {
    const char* name;
    std::optional<std::string> date;
    double duration;
    bool breakoutsSynced;
    double skew;
    std::vector<double> published;
  } cases[] = {
      {"fast", "Tue, 14 Nov 2023 22:13:22 GMT", 0.2, true, 2.2, {2.2}},
      {"breakouts not synced", "Tue, 14 Nov 2023 22:13:22 GMT", 0.2, false, 2.2, {}},
      {"server behind", "Tue, 14 Nov 2023 22:13:10 GMT", 0.2, true, -9.8, {-9.8}},
      {"slow", "Tue, 14 Nov 2023 22:13:22 GMT", 1.0, true, 0, {}},
      {"no date", std::nullopt, 0.2, true, 0, {}},
      {"malformed date", "yesterday", 0.2, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualClock caseClock;
    caseClock->advance(milliseconds(300));
    sender->requests.clear();
    delegate->breakouts = c.breakoutsSynced;
    auto set = make([](VideoCallOptions& o) { o.set_enable_breakout_rooms(true); });
    auto subscriber = std::make_shared<SkewSubscriber>();
    set->breakoutStateCollectionImpl()->addSubscriber<WDFServerClockSkewModifiedEvent>(
        subscriber,
        [](SkewSubscriber& s, const WDFServerClockSkewModifiedEvent& e) { s.skews.push_back(e.serverClockSkew()); });
    set->startSyncing();
    MainRunLoop::runUntilIdle();
    if (c.date) sender->requests[0]->responseHeadersValue.emplace("date", *c.date);
    sender->requests[0]->completedDuration = c.duration;
    sender->succeed(0, v1::SyncMeetingSpaceCollectionsResponse());
    MainRunLoop::runUntilIdle();
    EXPECT_NEAR(set->clockSkew(), c.skew, 1e-6);
    ASSERT_EQ(subscriber->skews.size(), c.published.size());
    for (size_t i = 0; i < c.published.size(); ++i) EXPECT_NEAR(subscriber->skews[i], c.published[i], 1e-6);
    set->cleanUp();
  }
}

TEST_F(CollectionsSetTest, AVersionGapResyncsAtOnceOnlyWhileSyncing) {
  auto set = make();
  v1::MeetingsPushNotification push;
  push.mutable_devices_update()->mutable_sync_metadata()->set_version(9);
  set->deviceCollectionImpl()->willStartSyncingWithMeetingSpaceID("");
  set->deviceCollectionImpl()->handlePushNotification(push);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(sender->requests.empty()) << "not syncing yet";

  set->startSyncing();
  MainRunLoop::runUntilIdle();
  sender->succeed(0, devicesAt(4));
  set->deviceCollectionImpl()->handlePushNotification(push);  // 9 after 4, no holding
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(sender->requests.size(), 2u);
  EXPECT_EQ(lastBatch().devices_request().sync_metadata().version(), 4);
}

TEST_F(CollectionsSetTest, SyncOptimizationChainsOneShotTimersAfterEachAnswer) {
  auto set = make(nullptr, [](WDFMeetingInfoBuilder& b) { b.isSyncOptimizationEnabled = true; });
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(sender->requests.size(), 1u);
  EXPECT_FALSE(set->hasSyncTimer()) << "no timer until the answer";
  EXPECT_EQ(sender->requests[0]->options.retryPolicy.maxAttempts(),
            WDFRequestRetryPolicy::defaultRetryPolicy().maxAttempts());
  clock->advance(seconds(30));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 1u);
  sender->fail(0, WDFMakeGRPCError(14, "Unavailable."));
  clock->advance(seconds(10));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 2u) << "one interval after the failed answer";
  clock->advance(seconds(30));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 2u);
}

TEST_F(CollectionsSetTest, CleanUpStopsTheTimerButAppliesTheBatchInFlight) {
  auto set = make();
  set->startSyncing();
  MainRunLoop::runUntilIdle();
  set->cleanUp();
  EXPECT_FALSE(set->hasSyncTimer());
  EXPECT_FALSE(set->deviceCollectionImpl()->isActive());
  sender->succeed(0, devicesAt(6));
  EXPECT_EQ(set->deviceCollectionImpl()->version(), 6);
  clock->advance(seconds(60));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(sender->requests.size(), 1u);
}

}  // namespace
