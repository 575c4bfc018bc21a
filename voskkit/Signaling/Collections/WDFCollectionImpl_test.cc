#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The smallest concrete collection: devices pushes and sync parts, recording
// what it applied.
class BaseTestCollection : public WDFCollectionImpl {
 public:
  using WDFCollectionImpl::WDFCollectionImpl;
  void applyPushNotification(const v1::MeetingsPushNotification& push) override {
    applied.push_back(push.devices_update().sync_metadata().version());
    if (!push.devices_update().resync_collection().empty()) backendDidSignalToResync();
  }
  void prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                          const v1::SyncMetadata* syncMetadata) override {
    auto* sub = request.mutable_devices_request();
    if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
  }
  void processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) override {
    processed.push_back(response.devices().full().sync_metadata().version());
  }
  WDFCollectionType collectionType() const override { return WDFCollectionType::kDevices; }
  int64_t getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const override {
    return push.has_devices_update() ? push.devices_update().sync_metadata().version() : 0;
  }
  const v1::SyncMetadata* syncMetadataForSyncResponse(
      const v1::SyncMeetingSpaceCollectionsResponse& response) const override {
    return response.devices().has_full() ? &response.devices().full().sync_metadata() : nullptr;
  }

  std::vector<int64_t> applied;
  std::vector<int64_t> processed;
};

class RecordingSyncDelegate : public WDFCollectionSyncDelegate {
 public:
  void fastSyncingDidChangeForCollection(WDFCollectionImpl&) override { ++fastSyncChanges; }
  void invalidVersionReceivedForCollection(WDFCollectionImpl&) override { ++invalidVersions; }
  void resyncFlagDetectedForCollection(WDFCollectionImpl&) override { ++resyncFlags; }
  int fastSyncChanges = 0;
  int invalidVersions = 0;
  int resyncFlags = 0;
};

v1::MeetingsPushNotification baseTestPush(int64_t version, bool resync = false) {
  v1::MeetingsPushNotification push;
  push.mutable_devices_update()->mutable_sync_metadata()->set_version(version);
  if (resync) push.mutable_devices_update()->set_resync_collection("devices");
  return push;
}

v1::SyncMeetingSpaceCollectionsResponse baseTestSyncResponse(int64_t version) {
  v1::SyncMeetingSpaceCollectionsResponse response;
  response.mutable_devices()->mutable_full()->mutable_sync_metadata()->set_version(version);
  return response;
}

class CollectionBaseTest : public ::testing::Test {
 protected:
  std::shared_ptr<BaseTestCollection> make(double holdSeconds, bool active = true,
                                           WDFCollectionImpl::IsEnabledBlock isEnabled = nullptr) {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.pushReorderTimeout = holdSeconds;
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    params.syncDelegate = delegate;
    params.isEnabled = std::move(isEnabled);
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    auto collection = std::make_shared<BaseTestCollection>(std::move(params));
    if (active) collection->willStartSyncingWithMeetingSpaceID("space-1");
    return collection;
  }
  // Brings |collection| to |version| through a sync part.
  static void syncTo(BaseTestCollection& collection, int64_t version) {
    ASSERT_TRUE(collection.handleSyncResponse(baseTestSyncResponse(version)));
    collection.applied.clear();
    collection.processed.clear();
  }
  std::vector<std::string> impressionData(int32_t type) const {
    std::vector<std::string> out;
    for (const auto& entry : reporter->entries) {
      if (entry.type == type) out.push_back(entry.fields.additionalData);
    }
    return out;
  }

  ScopedManualClock clock;
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<RecordingSyncDelegate> delegate = std::make_shared<RecordingSyncDelegate>();
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
};

TEST_F(CollectionBaseTest, PushesApplyOnlyTheNextVersion) {
  struct Case {
    const char* name;
    int64_t current;  // 0: not synced yet
    int64_t push;
    bool active;
    double hold;
    std::vector<int64_t> applied;
    int64_t versionAfter;
    size_t held;
    int resyncs;
  } cases[] = {
      {"next", 5, 6, true, 3, {6}, 6, 0, 0},
      {"same", 5, 5, true, 3, {}, 5, 0, 0},
      {"older", 5, 2, true, 3, {}, 5, 0, 0},
      {"gap held", 5, 7, true, 3, {}, 5, 1, 0},
      {"gap without holding", 5, 7, true, 0, {}, 5, 0, 1},
      {"gap while inactive", 5, 7, false, 3, {}, 5, 0, 0},
      {"before the first sync", 0, 1, true, 3, {}, kWDFCollectionInitialVersion, 1, 0},
      {"last version", kMax - 1, kMax, true, 3, {kMax}, kMax, 0, 0},
      {"last version again", kMax, kMax, true, 3, {}, kMax, 0, 0},
      {"far gap at the limit", 1, kMax, true, 0, {}, 1, 0, 1},
      {"lowest version", 5, std::numeric_limits<int64_t>::min(), true, 0, {}, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = std::make_shared<RecordingSyncDelegate>();
    auto collection = make(c.hold, c.active);
    if (c.current > 0) syncTo(*collection, c.current);
    collection->handlePushNotification(baseTestPush(c.push));
    EXPECT_EQ(collection->applied, c.applied);
    EXPECT_EQ(collection->version(), c.versionAfter);
    EXPECT_EQ(collection->pendingVersionCount(), c.held);
    EXPECT_EQ(delegate->invalidVersions, c.resyncs);
  }
}

TEST_F(CollectionBaseTest, InactiveGapIsCountedNotHeld) {
  auto collection = make(3, /*active=*/false);
  collection->handlePushNotification(baseTestPush(4));
  EXPECT_EQ(impressionData(kWDFImpressionCollectionVersionDelayed),
            (std::vector<std::string>{"RESYNC_SKIPPED_FOR_INACTIVE_COLLECTION,COLLECTION_TYPE:3"}));
  EXPECT_FALSE(collection->hasOutOfOrderSyncTimer());
}

TEST_F(CollectionBaseTest, HeldPushesApplyInOrderWhenTheGapCloses) {
  auto collection = make(3);
  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(8));
  collection->handlePushNotification(baseTestPush(7));
  EXPECT_TRUE(collection->hasOutOfOrderSyncTimer());
  EXPECT_TRUE(collection->applied.empty());

  clock->advance(milliseconds(1500));
  MainRunLoop::runUntilIdle();
  collection->handlePushNotification(baseTestPush(6));
  EXPECT_EQ(collection->applied, (std::vector<int64_t>{6, 7, 8}));
  EXPECT_EQ(collection->version(), 8);
  EXPECT_EQ(impressionData(kWDFImpressionCollectionPushReorderSucceeded), (std::vector<std::string>{"2"}));
  EXPECT_EQ(impressionData(kWDFImpressionCollectionVersionDelayed),
            (std::vector<std::string>{"SECONDS_DELAYED:1.5,PUSHES_APPLIED:YES,COLLECTION_TYPE:3"}));
  EXPECT_FALSE(collection->hasOutOfOrderSyncTimer());

  // The cancelled timer never fires.
  clock->advance(seconds(5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->invalidVersions, 0);
}

TEST_F(CollectionBaseTest, HoldTimeOutAsksForResyncAndASyncObsoletesHeldPushes) {
  auto collection = make(3);
  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(7));
  collection->handlePushNotification(baseTestPush(8));
  clock->advance(seconds(3));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->invalidVersions, 1);
  EXPECT_EQ(impressionData(kWDFImpressionCollectionVersionDelayed),
            (std::vector<std::string>{"TIMED_OUT,COLLECTION_TYPE:3"}));
  EXPECT_EQ(impressionData(kWDFImpressionCollectionResyncRequested), (std::vector<std::string>{"COLLECTION_TYPE:3"}));
  EXPECT_EQ(collection->pendingVersionCount(), 2u);

  EXPECT_TRUE(collection->handleSyncResponse(baseTestSyncResponse(8)));
  EXPECT_EQ(collection->pendingVersionCount(), 0u);
  EXPECT_TRUE(collection->applied.empty());
  EXPECT_EQ(collection->version(), 8);
}

// A fired hold timer used to stay referenced, so a later gap was held with
// no timer of its own and waited for the periodic sync.
TEST_F(CollectionBaseTest, AGapAfterATimeOutGetsItsOwnTimer) {
  auto collection = make(3);
  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(7));
  clock->advance(seconds(3));
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(delegate->invalidVersions, 1);
  EXPECT_FALSE(collection->hasOutOfOrderSyncTimer());

  // The resync brought 7; then 9 arrives before 8.
  ASSERT_TRUE(collection->handleSyncResponse(baseTestSyncResponse(7)));
  collection->handlePushNotification(baseTestPush(9));
  EXPECT_TRUE(collection->hasOutOfOrderSyncTimer());
  clock->advance(seconds(3));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->invalidVersions, 2);
}

TEST_F(CollectionBaseTest, HeldPushesAtTheTopOfTheRangeStopAtTheLastVersion) {
  auto collection = make(3);
  syncTo(*collection, kMax - 2);
  collection->handlePushNotification(baseTestPush(kMax));
  collection->handlePushNotification(baseTestPush(kMax - 1));
  EXPECT_EQ(collection->applied, (std::vector<int64_t>{kMax - 1, kMax}));
  EXPECT_EQ(collection->version(), kMax);
  EXPECT_EQ(collection->pendingVersionCount(), 0u);
}

TEST_F(CollectionBaseTest, ResetAndCleanUpDropHeldPushesAndTheTimer) {
  auto collection = make(3);
  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(7));
  collection->resetVersion();
  EXPECT_EQ(collection->version(), 0);
  EXPECT_EQ(collection->pendingVersionCount(), 0u);
  EXPECT_FALSE(collection->hasOutOfOrderSyncTimer());

  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(7));
  collection->cleanUp();
  EXPECT_FALSE(collection->isActive());
  EXPECT_EQ(collection->pendingVersionCount(), 0u);
  clock->advance(seconds(5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->invalidVersions, 0);
}

TEST_F(CollectionBaseTest, ResyncFlagOfAPushReachesTheDelegate) {
  auto collection = make(3);
  syncTo(*collection, 5);
  collection->handlePushNotification(baseTestPush(6, /*resync=*/true));
  EXPECT_EQ(delegate->resyncFlags, 1);
  EXPECT_EQ(delegate->invalidVersions, 0);
}

TEST_F(CollectionBaseTest, SyncRequestCarriesTheVersionUnlessFullOrUnsynced) {
  bool enabled = true;
  auto collection = make(3, true, [&enabled] { return enabled; });
  struct Step {
    const char* name;
    std::function<void()> before;
    bool full;
    bool takesPart;
    std::optional<int64_t> version;  // nullopt: no metadata
  } steps[] = {
      {"unsynced", [] {}, false, true, std::nullopt},
      {"synced", [&] { syncTo(*collection, 4); }, false, true, 4},
      {"full", [] {}, true, true, std::nullopt},
      {"after reset", [&] { collection->resetVersion(); }, false, true, std::nullopt},
      {"disabled", [&] { enabled = false; }, false, false, std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    v1::SyncMeetingSpaceCollectionsRequest request;
    EXPECT_EQ(collection->handleSyncRequest(request, step.full), step.takesPart);
    EXPECT_EQ(request.has_devices_request(), step.takesPart);
    EXPECT_EQ(request.devices_request().has_sync_metadata(), step.version.has_value());
    if (step.version) {
      EXPECT_EQ(request.devices_request().sync_metadata().version(), *step.version);
    }
  }
}

TEST_F(CollectionBaseTest, SyncResponsePartsApplyWhenNotOlder) {
  struct Case {
    const char* name;
    bool enabled;
    int64_t part;  // 0: unmodified
    bool applies;
    int64_t versionAfter;
  } cases[] = {
      {"newer", true, 9, true, 9},
      {"same is processed again", true, 5, true, 5},
      {"older", true, 4, false, 5},
      {"unmodified", true, 0, false, 5},
      {"disabled", false, 9, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool enabled = true;
    auto collection = make(3, true, [&enabled] { return enabled; });
    syncTo(*collection, 5);
    enabled = c.enabled;
    v1::SyncMeetingSpaceCollectionsResponse response;
    if (c.part > 0) {
      response = baseTestSyncResponse(c.part);
    } else {
      response.mutable_devices()->mutable_unmodified()->mutable_sync_metadata()->set_version(5);
    }
    EXPECT_EQ(collection->handleSyncResponse(response), c.applies);
    EXPECT_EQ(collection->processed.size(), c.applies ? 1u : 0u);
    EXPECT_EQ(collection->version(), c.versionAfter);
  }
}

TEST_F(CollectionBaseTest, ResponseETagFollowsTheVersionPolicy) {
  struct Case {
    const char* name;
    std::optional<std::string> etag;
    WDFVersionPolicy policy;
    bool versionApplied;
    int64_t versionAfter;
    int resyncs;
  } cases[] = {
      {"newer, apply newer", "10", WDFVersionPolicy::kApplyNewer, true, 10, 0},
      {"newer, sequential", "10", WDFVersionPolicy::kSequential, false, 4, 1},
      {"newer, invites", "10", WDFVersionPolicy::kSequentialInvites, false, 4, 1},
      {"next, sequential", "5", WDFVersionPolicy::kSequential, true, 5, 0},
      {"same, apply newer", "4", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"ignored", "5", WDFVersionPolicy::kIgnore, false, 4, 0},
      {"unknown policy acts as sequential", "10", static_cast<WDFVersionPolicy>(9), false, 4, 1},
      {"quoted", "\"5\"", WDFVersionPolicy::kSequential, true, 5, 0},
      {"missing", std::nullopt, WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"zero", "0", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"negative", "-7", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"not a number", "abc", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"trailing text", "10x", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"space", " 10", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"empty", "", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"above 64 bits", "9223372036854775808", WDFVersionPolicy::kApplyNewer, false, 4, 0},
      {"largest", "9223372036854775807", WDFVersionPolicy::kApplyNewer, true, kMax, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = std::make_shared<RecordingSyncDelegate>();
    sender->requests.clear();
    auto collection = make(0);
    syncTo(*collection, 4);
    std::optional<WDFRequestResult> result;
    std::optional<Error> error;
    collection->sendRequest<v1::MeetingDevice>(
        "/zintra.rtc.meetings.v1.MeetingDeviceService/UpdateMeetingDevice", v1::UpdateMeetingDeviceRequest(),
        {{"x-extra", "1"}}, WDFRequestRetryPolicy::noRetryPolicy(), c.policy,
        [&](std::optional<WDFRequestResult> r, std::optional<Error> e) {
          result = std::move(r);
          error = std::move(e);
        });
    ASSERT_EQ(sender->requests.size(), 1u);
    EXPECT_TRUE(sender->requests[0]->options.supportFerrowHeader);
    EXPECT_EQ(sender->requests[0]->options.requestHeaders.count("x-extra"), 1u);
    EXPECT_EQ(collection->pendingRequestCount(), 1u);
    if (c.etag) sender->requests[0]->responseHeadersValue.emplace("etag", *c.etag);
    v1::MeetingDevice answer;
    answer.set_meeting_device_id("d1");
    sender->succeed(0, answer);
    ASSERT_TRUE(result);
    EXPECT_FALSE(error);
    EXPECT_EQ(result->versionApplied, c.versionApplied);
    ASSERT_TRUE(WDFCollectionImpl::resultData<v1::MeetingDevice>(result));
    EXPECT_EQ(WDFCollectionImpl::resultData<v1::MeetingDevice>(result)->meeting_device_id(), "d1");
    EXPECT_EQ(collection->version(), c.versionAfter);
    EXPECT_EQ(delegate->invalidVersions, c.resyncs);
    EXPECT_EQ(collection->pendingRequestCount(), 0u);
  }
}

TEST_F(CollectionBaseTest, FailedCancelledAndUnparsableAnswersChangeNoVersion) {
  auto collection = make(0);
  syncTo(*collection, 4);
  std::vector<std::optional<Error>> errors;
  auto record = [&](std::optional<WDFRequestResult> result, std::optional<Error> error) {
    EXPECT_FALSE(result);
    errors.push_back(std::move(error));
  };
  const std::string path = "/zintra.rtc.meetings.v1.MeetingDeviceService/UpdateMeetingDevice";
  for (int i = 0; i < 4; ++i) {
    collection->sendRequest<v1::MeetingDevice>(path, v1::UpdateMeetingDeviceRequest(),
                                               WDFRequestRetryPolicy::noRetryPolicy(), WDFVersionPolicy::kApplyNewer,
                                               record);
  }
  for (auto& request : sender->requests) request->responseHeadersValue.emplace("etag", "9");
  sender->fail(0, WDFMakeGRPCError(14, "Unavailable."));
  sender->requests[1]->complete(std::string("\xff\xff\xff"), std::nullopt);
  collection->cancelPendingRequests();
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0]->code(), 14);
  EXPECT_EQ(errors[1]->code(), 13);
  EXPECT_EQ(errors[2]->code(), 1);
  EXPECT_EQ(errors[3]->code(), 1);
  EXPECT_EQ(collection->version(), 4);
  EXPECT_EQ(collection->pendingRequestCount(), 0u);
}

TEST_F(CollectionBaseTest, PromiseFormSettlesAfterTheCollectionIsGone) {
  auto collection = make(0);
  Promise<WDFRequestResult> promise = collection->sendRequest<v1::MeetingDevice>(
      "/zintra.rtc.meetings.v1.MeetingDeviceService/UpdateMeetingDevice", v1::UpdateMeetingDeviceRequest(),
      WDFRequestRetryPolicy::noRetryPolicy(), WDFVersionPolicy::kSequential);
  collection.reset();
  sender->requests[0]->responseHeadersValue.emplace("etag", "9");
  sender->succeed(0, v1::MeetingDevice());
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(promise.result());
  ASSERT_TRUE(promise.result()->isSuccess());
  EXPECT_FALSE(promise.result()->value().versionApplied);
}

TEST_F(CollectionBaseTest, FastSyncingNotifiesOnlyOnChange) {
  auto collection = make(0);
  for (bool value : {false, true, true, false}) collection->setFastSyncingEnabled(value);
  EXPECT_EQ(delegate->fastSyncChanges, 2);
}

}  // namespace
